// How a headless run ends, the same for fxsim and fxpc: the outputs closed and the exit
// status chosen from how the run ended and how their writes went.
#pragma once
#include <string>

#include "shared/headless/run_files.h"

// The exit statuses fxsim and fxpc share.
enum HeadlessExit {
    HEADLESS_EXIT_DONE = 0,
    HEADLESS_EXIT_BAD_OPTIONS = 2,
    HEADLESS_EXIT_SCRIPT_ENDED = 3, // the key script ended before ESC
    HEADLESS_EXIT_WRITE_FAILED = 4  // the card, trace or screen file could not be written
};

// Writes the card back (card_path: "" for none) when the run reached the chip, closes
// trace and screen (after the final snapshot) and tells on standard error, after
// "program: ", each write that failed and each output whose last bytes a signal dropped.
// A failed write makes the status HEADLESS_EXIT_WRITE_FAILED whatever ended the run;
// short of that, dropped bytes make it 128 + the signal, which cut the run's files
// short; otherwise it is status, how the run ended.
int run_end(const char *program, const std::string &card_path, OutputFile *trace,
            OutputFile *screen, int status);
