// Runs fxsim and fxpc as the user does, and reads back what a run left: exit status,
// standard output and error, and the trace and screen files as written.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "test_files.h"

struct ToolRun {
    int status = -1;
    std::string out, err;
    std::string trace, screen; // the files' bytes
    bool trace_written = false, screen_written = false;
};

// fxsim --keys K --trace T --screen S args...
ToolRun run_fxsim_files(const std::string &keys, const std::vector<std::string> &args);
// fxpc program --keys K --trace T --screen S args...
ToolRun run_fxpc_files(const std::string &program, const std::string &keys,
                       const std::vector<std::string> &args);
// tool args..., standard input from stdin_text; no file added.
ToolRun run_raw(const std::string &tool, const std::vector<std::string> &args,
                const std::string &stdin_text = "");

// A .COM of these bytes in dir; returns its path.
std::string write_com(const TempDir &dir, const std::string &name,
                      const std::vector<uint8_t> &bytes);
