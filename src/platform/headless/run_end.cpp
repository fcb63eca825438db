/*
 * Closes a run's trace and screen files, reports trouble with either on standard error and picks
 * the exit status: a failed write outranks dropped output, which outranks the status passed in.
 */
#include "platform/headless/run_end.h"

#include <cstdio>
#include <string>

#include "platform/term/term_signals.h"

int run_end(const char *program, OutputFile *trace, OutputFile *screen, int status) {
    bool failed = false, dropped = false;
    // A failure on the trace does not end the loop, so the screen file is closed too.
    for (OutputFile *output : {trace, screen}) {
        std::string error;
        if (!output_close(output, &error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            failed = true;
        } else if (output->dropped != 0) {
            std::fprintf(stderr, "%s: %s\n", program, output_dropped_message(*output).c_str());
            dropped = true;
        }
    }
    if (failed) {
        return HEADLESS_EXIT_WRITE_FAILED;
    }
    // With SIGINT, number 2, caught, dropped output gives 130.
    return dropped ? 128 + term_signals_caught() : status;
}
