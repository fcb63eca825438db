// fxedit for Linux: the editor on the real chip, in this terminal. It takes --help and
// --version, answered without touching a port, and --force; any other argument is
// refused before a port is opened.
#include <cstdio>
#include <string>

#include "fxedit_version.h"
#include "platform/linux/ports_open.h"
#include "shared/headless/message.h"
#include "shared/options/option_table.h"
#include "shared/posix/checked_stdout.h"
#include "shared/term/term_device.h"
#include "shell/driver.h"

namespace {

struct FxeditOptions {
    bool help = false;
    bool version = false;
    bool force = false;
};

// The status of a refused argument, as of ports it cannot have.
const int EXIT_REFUSED = 2;
// The status of a --help or --version that standard output did not take whole.
const int EXIT_OUTPUT_FAILED = 3;

const OptionRow option_rows[] = {
    {"-h, --help", nullptr, nullptr, "this text", option_flag<FxeditOptions, &FxeditOptions::help>},
    {"--version", nullptr, nullptr, "the version",
     option_flag<FxeditOptions, &FxeditOptions::version>},
    {"--force", nullptr, nullptr, "start even so",
     option_flag<FxeditOptions, &FxeditOptions::force>},
};

std::string quote_word(const std::string &text) {
    return message_quote(text);
}

// --help's texts start in this column.
const size_t USAGE_COLUMN = 13;

const char usage_head[] =
    "usage: fxedit [--help | --version | --force]\n"
    "The effects processor editor for the EMU8000 chip of this PC, in this terminal.\n"
    "It needs the chip's I/O ports: an x86 Linux kernel, and root or CAP_SYS_RAWIO.\n"
    "It refuses to start while /proc/ioports gives those ports to another driver.\n";
// After the option lines.
const char usage_end[] =
    "Exit status: 0 done, 1 chip not detected or the terminal went away, 2 refused:\n"
    "an argument it does not take, or no access to the ports, 3 --help or --version\n"
    "could not be written, 6 no terminal to show the editor on, 128 + the signal for\n"
    "a signal.\n";

} // namespace

int main(int argc, char **argv) {
    FxeditOptions options;
    OptionRules rules;
    rules.quote = quote_word;
    rules.hint = " (fxedit --help lists the options)";
    std::string error;
    if (!options_read({option_group(option_rows, &options)}, rules, argc - 1, argv + 1, &error)) {
        std::fprintf(stderr, "fxedit: %s\n", error.c_str());
        return EXIT_REFUSED;
    }
    if (options.help) {
        const std::string usage =
            usage_head + options_usage({option_group(option_rows, &options)}, USAGE_COLUMN) +
            usage_end;
        return checked_stdout_answer("fxedit", usage.c_str(), EXIT_OUTPUT_FAILED);
    }
    if (options.version) {
        return checked_stdout_answer("fxedit", "fxedit " FXEDIT_VERSION "\n", EXIT_OUTPUT_FAILED);
    }
    if (!ports_open("fxedit", options.force)) {
        return EXIT_REFUSED;
    }
    // The terminal is checked before the chip is looked for.
    if (!term_device_check("fxedit")) {
        return TERM_DEVICE_UNUSABLE;
    }
    term_device_init("fxedit");
    const RunResult result = driver_run(&term_device);
    term_device_finish();
    // A run the terminal ended (a signal, the terminal closed) was closed as after ESC;
    // a chip not found or not answering ends 1.
    return result == RUN_DONE ? 0 : result == RUN_ENDED ? term_device_end_status() : 1;
}
