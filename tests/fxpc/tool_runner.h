// Runs fxsim and fxpc as the user does, and reads back what a run left: exit status,
// standard output and error, and the trace and screen files as written.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "test_files.h"

struct ToolRun {
    int status = -1;
    int killed_by = 0; // the signal that ended the tool (status is then 128 + it), else 0
    std::string out, err;
    std::string trace, screen; // the files' bytes
    bool trace_written = false, screen_written = false;
};

// fxsim --keys K --trace T --screen S args...
ToolRun run_fxsim_files(const std::string &keys, const std::vector<std::string> &args);
// fxpc program --keys K --trace T --screen S args...
ToolRun run_fxpc_files(const std::string &program, const std::string &keys,
                       const std::vector<std::string> &args);
// As run_fxpc_files, and signal_number sent once fxpc holds the ending signals (it is
// about to run the program). A run that outlives the signal by 30 seconds is killed.
ToolRun run_fxpc_signalled(const std::string &program, const std::string &keys,
                           const std::vector<std::string> &args, int signal_number);
// tool args..., standard input from stdin_text; no file added.
ToolRun run_raw(const std::string &tool, const std::vector<std::string> &args,
                const std::string &stdin_text = "");

// A .COM of these bytes in dir; returns its path.
std::string write_com(const TempDir &dir, const std::string &name,
                      const std::vector<uint8_t> &bytes);
