// fxsim's command line.
#pragma once
#include <stdint.h>

#include <string>

struct FxsimOptions {
    bool chip_present = true;
    uint16_t base = 0x620;
    bool compact = false;
    std::string keys_path;   // empty: interactive, in this terminal
    std::string trace_path;  // empty: no trace
    std::string screen_path; // empty: no snapshots
    uint8_t normal_color = 0x07;
    bool ptr_stuck = false;
    bool help = false;
};

// Fills options from argv; on a bad option returns false with the reason in error.
bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error);

extern const char fxsim_usage[];
