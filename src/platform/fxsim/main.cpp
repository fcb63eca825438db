// fxsim: the program on a simulated chip, in this terminal or headless from a key script.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/fxsim/headless_device.h"
#include "platform/fxsim/key_script.h"
#include "platform/fxsim/options.h"
#include "platform/fxsim/snapshot.h"
#include "platform/fxsim/trace.h"
#include "platform/term/term_device.h"
#include "platform/term/term_signals.h"
#include "shell/driver.h"
#include "sim/sim_chip.h"

namespace {

enum ExitStatus {
    EXIT_DONE = 0,
    EXIT_NOT_DETECTED = 1,
    EXIT_BAD_OPTIONS = 2,
    EXIT_SCRIPT_ENDED = 3
};

struct FxsimRun {
    bool headless = false;
    TraceFile trace;
    std::FILE *screen = nullptr;
    unsigned snapshots = 0;
};

FxsimRun run;

[[noreturn]] void refuse(const std::string &reason) {
    std::fprintf(stderr, "fxsim: %s\n", reason.c_str());
    std::exit(EXIT_BAD_OPTIONS);
}

void write_snapshot(const char *label) {
    if (run.screen == nullptr) {
        return;
    }
    snapshot_write(run.screen, label, run.headless ? headless_run.screen : term_device_grid());
}

[[noreturn]] void finish(int status) {
    write_snapshot("final");
    if (run.trace.file != nullptr) {
        std::fclose(run.trace.file);
    }
    if (run.screen != nullptr) {
        std::fclose(run.screen);
    }
    std::exit(status);
}

// Headless, the ending signals are held too and taken where the script gives the next
// key (or a snapshot, or its end): a key wait, between chip sequences.
void end_if_signalled() {
    const int signal_number = term_signals_caught();
    if (signal_number != 0) {
        driver_write_back();
        finish(128 + signal_number);
    }
}

void snap() {
    end_if_signalled();
    char label[32];
    std::snprintf(label, sizeof label, "snapshot %u", ++run.snapshots);
    write_snapshot(label);
}

[[noreturn]] void script_ended() {
    end_if_signalled();
    std::fprintf(stderr, "fxsim: the key script ended before ESC\n");
    finish(EXIT_SCRIPT_ENDED);
}

// The terminal ended the run at a key wait (a signal, a closed terminal): the chip is
// written back as on ESC and the run finished as a normal end finishes it (the final
// snapshot, the files closed).
[[noreturn]] void terminal_ended(int status) {
    driver_write_back();
    finish(status);
}

void key_taken(uint8_t code) {
    end_if_signalled();
    trace_key(&run.trace, code);
}

std::string read_key_script(const std::string &path) {
    if (path == "-") {
        return std::string(std::istreambuf_iterator<char>(std::cin),
                           std::istreambuf_iterator<char>());
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        refuse("cannot open key script '" + path + "'");
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::FILE *open_output(const std::string &path, const char *what) {
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        refuse(std::string("cannot open ") + what + " file '" + path + "' for writing");
    }
    return file;
}

} // namespace

int main(int argc, char **argv) {
    FxsimOptions options;
    std::string error;
    if (!fxsim_parse_options(argc, argv, &options, &error)) {
        refuse(error + " (fxsim --help lists the options)");
    }
    if (options.help) {
        std::fputs(fxsim_usage, stderr);
        return EXIT_DONE;
    }

    // Everything that can be refused is checked before the chip is touched.
    run.headless = !options.keys_path.empty();
    if (run.headless) {
        const std::string text = read_key_script(options.keys_path);
        if (!key_script_parse(text, &headless_run.script, &error)) {
            refuse("key script '" + options.keys_path + "' " + error);
        }
    } else if (!term_device_check("fxsim")) {
        return TERM_DEVICE_UNUSABLE;
    }
    if (!options.trace_path.empty()) {
        run.trace.file = open_output(options.trace_path, "trace");
        static char buffer[1 << 16];
        std::setvbuf(run.trace.file, buffer, _IOFBF, sizeof buffer);
    }
    if (!options.screen_path.empty()) {
        run.screen = open_output(options.screen_path, "screen");
    }

    sim_chip_power_up(&sim_bus.chip, options.chip_present, options.base, options.compact,
                      options.ptr_stuck);
    if (run.trace.file != nullptr) {
        sim_bus.observer = trace_transfer;
        sim_bus.observer_context = &run.trace;
    }

    const ConsoleDevice *device = &term_device;
    if (run.headless) {
        headless_reset(options.normal_color);
        headless_run.on_snap = snap;
        headless_run.on_script_end = script_ended;
        headless_run.on_key = key_taken;
        device = &headless_device;
        term_signals_hold();
    } else {
        term_device_init("fxsim", terminal_ended);
    }
    const RunResult result = driver_run(device);
    if (!run.headless) {
        term_device_finish();
    }
    finish(result == RUN_DONE ? EXIT_DONE : EXIT_NOT_DETECTED);
}
