// fxsim's command line.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

struct FxsimOptions {
    bool chip_present = true;
    uint16_t base = 0x620;
    bool compact = false;
    std::string keys_path;      // empty: interactive, in this terminal
    std::string trace_path;     // empty: no trace
    std::string screen_path;    // empty: no snapshots
    std::string registers_path; // empty: every register from the power-up pattern
    uint8_t normal_color = 0x07;
    bool normal_color_given = false; // --normal-color on the command line
    bool ptr_stuck = false;
    bool help = false;
    bool version = false;
};

// An option a program adds to these (fxpc's --cpu): it takes a value, kept as given for
// the program to check.
struct ExtraOption {
    const char *name;
    std::string *value;
};

// Fills options from argv; on a bad option returns false with the reason in error.
// extra: the caller's own options besides fxsim's.
bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error,
                         const std::vector<ExtraOption> &extra = {});

// fxsim --help: the option lines made from the parser's own table, then the number rule.
const char *fxsim_usage();
