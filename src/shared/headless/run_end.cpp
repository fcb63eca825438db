#include "shared/headless/run_end.h"

#include <cstdio>
#include <string>

#include "shared/headless/card.h"
#include "shared/posix/run_signals.h"
#include "sim/sim_chip.h"

int run_end(const char *program, const std::string &card_path, OutputFile *trace,
            OutputFile *screen, int status) {
    bool failed = false, dropped = false;
    // A run that never reached the chip (none there, or at a base the program does not
    // look at) leaves the card as it was.
    std::string card_error;
    if (!card_path.empty() && sim_bus.chip.reached && !card_write_back(card_path, &card_error)) {
        std::fprintf(stderr, "%s: %s\n", program, card_error.c_str());
        failed = true;
    }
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
    return dropped ? 128 + run_signals_caught() : status;
}
