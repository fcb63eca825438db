// fxsim's command line, read through its option table.
#pragma once
#include <stdint.h>

#include <string>

#include "shared/options/option_table.h"

struct FxsimOptions {
    bool chip_present = true;
    uint16_t base = 0x620;
    bool compact = false;
    std::string keys_path;      // empty: interactive, in this terminal
    std::string trace_path;     // empty: no trace
    std::string screen_path;    // empty: no snapshots
    std::string registers_path; // empty: every register from the power-up pattern
    std::string card_path;      // empty: no card file kept between runs
    uint8_t normal_color = 0x07;
    bool normal_color_given = false; // --normal-color on the command line
    bool ptr_stuck = false;
    bool help = false;
    bool version = false;
    // fxsim only: FXSET's run in place of the editor's, with the words from argv's
    // fxset_start on as FXSET's arguments.
    bool fxset = false;
    int fxset_start = 0;
};

// Fills options from argv; on a bad option returns false with the reason in error.
bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error);

// fxsim's options as a table that fills options, for a program that takes them too
// (fxpc; --fxset is fxsim's alone), and the rules fxsim reads them by: every word an
// option, messages quoting as message_quote does.
OptionGroup fxsim_option_group(FxsimOptions *options);
OptionRules fxsim_option_rules();

// --help's texts start in this column.
const size_t FXSIM_USAGE_COLUMN = 29;

// fxsim --help: the option lines made from the table, then the number rule
// (fxsim_usage_notes).
std::string fxsim_usage();
const char *fxsim_usage_notes();
