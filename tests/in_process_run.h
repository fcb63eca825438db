// fxsim's headless run made in this process, the core's records reset first, as a
// program that runs the core more than once makes it.
#pragma once
#include <string>
#include <vector>

struct InProcessRun {
    bool ran = false; // false: the command line was refused or asks for no headless run
    int status = -1;  // fxsim's exit status for how the run ended
    std::string out;  // what reached the standard-output seam
};

// args: fxsim's command line without the program's name; --keys must be among them.
InProcessRun run_in_process(const std::vector<std::string> &args);
