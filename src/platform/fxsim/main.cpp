// fxsim: the program on a simulated chip, in this terminal or headless from a key script.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fxedit_version.h"
#include "platform/fxsim/fxset_on_sim.h"
#include "platform/fxsim/headless_device.h"
#include "shared/headless/options.h"
#include "shared/headless/run_end.h"
#include "shared/headless/run_files.h"
#include "shared/headless/run_setup.h"
#include "shared/headless/snapshot.h"
#include "shared/headless/trace.h"
#include "shared/posix/checked_stdout.h"
#include "shared/posix/run_signals.h"
#include "shared/term/term_device.h"
#include "shell/driver.h"

namespace {

enum ExitStatus {
    EXIT_DONE = HEADLESS_EXIT_DONE,
    EXIT_NOT_DETECTED = 1, // or not answering during the pass-through set-up
    EXIT_BAD_OPTIONS = HEADLESS_EXIT_BAD_OPTIONS,
    EXIT_SCRIPT_ENDED = HEADLESS_EXIT_SCRIPT_ENDED,
};

struct FxsimRun {
    bool headless = false;
    std::string card_path; // "" for none
    OutputFile trace;
    OutputFile screen;
    // The last code taken was the 0 of a key without a character: its scan code comes
    // next, at once, as from the keyboard.
    bool scan_code_next = false;
    int ending_signal = 0; // headless: the signal that ended the run
    FxSettings registers;  // what --registers gives
};

FxsimRun run;

[[noreturn]] void refuse(const std::string &reason) {
    std::fprintf(stderr, "fxsim: %s\n", reason.c_str());
    std::exit(EXIT_BAD_OPTIONS);
}

void write_snapshot(const char *label) {
    if (run.screen.file == nullptr) {
        return;
    }
    snapshot_write(run.screen.file, label, memory_device_grid);
    output_check(&run.screen);
}

// The run is over: the final snapshot, then the ending fxpc's runs share.
int finish(int status) {
    write_snapshot("final");
    return run_end("fxsim", run.card_path, &run.trace, &run.screen, status);
}

// Headless, the ending signals are held too and taken where the script gives the next
// key (or a snapshot, or its end): a key wait, between chip sequences. A key's scan code
// is no new key, so a signal waits for the key after it, as at the terminal.
bool signal_taken() {
    if (run.scan_code_next) {
        return false;
    }
    run.ending_signal = run_signals_caught();
    return run.ending_signal != 0;
}

void key_taken(uint8_t code) {
    run.scan_code_next = !run.scan_code_next && code == 0;
    trace_key(&run.trace, code);
}

// The exit status for how the run ended.
int run_status(RunResult result) {
    switch (result) {
    case RUN_DONE:
        return EXIT_DONE;
    case RUN_NOT_DETECTED:
    case RUN_NOT_ANSWERING:
        return EXIT_NOT_DETECTED;
    case RUN_ENDED:
        return run.headless ? 128 + run.ending_signal : term_device_end_status();
    case RUN_SCRIPT_USED_UP:
        std::fprintf(stderr, "fxsim: the key script ended before ESC\n");
        return EXIT_SCRIPT_ENDED;
    }
    return EXIT_NOT_DETECTED;
}

} // namespace

int main(int argc, char **argv) {
    // A closed standard output stays one that fails for FXSET's output and --help.
    checked_stdout_note_closed();
    if (!standard_descriptors_open()) {
        return EXIT_BAD_OPTIONS;
    }
    FxsimOptions options;
    std::string error;
    if (!fxsim_parse_options(argc, argv, &options, &error)) {
        refuse(error + " (fxsim --help lists the options)");
    }
    if (options.help) {
        return checked_stdout_answer("fxsim", fxsim_usage().c_str(), HEADLESS_EXIT_WRITE_FAILED);
    }
    if (options.version) {
        return checked_stdout_answer("fxsim", "fxsim " FXEDIT_VERSION "\n",
                                     HEADLESS_EXIT_WRITE_FAILED);
    }
    if (options.fxset) {
        return fxset_on_sim(options, argc - options.fxset_start, argv + options.fxset_start);
    }

    // Everything that can be refused is checked before the chip is touched, and the
    // outputs are opened last, so that a refused run leaves every file as it was.
    run.headless = !options.keys_path.empty();
    if (options.normal_color_given && !run.headless) {
        refuse("--normal-color sets the headless screen's colour; it needs --keys");
    }
    if (!run_files_checked(options, {}, &error)) {
        refuse(error);
    }
    if (run.headless) {
        if (!run_script_load(options.keys_path, &headless_run.script, &error)) {
            refuse(error);
        }
    } else if (!term_device_check("fxsim")) {
        return TERM_DEVICE_UNUSABLE;
    }
    if (!run_registers_load(options, true, &run.registers, &error)) {
        refuse(error);
    }
    // At the terminal the editor never waits for a file: what it cannot take yet is held.
    run.trace.run_waits = run.screen.run_waits = run.headless;
    if (!run_start(options, run.registers, &run.trace, &run.screen, &error)) {
        refuse(error);
    }
    run.card_path = options.card_path;

    const ConsoleDevice *device = &term_device;
    if (run.headless) {
        headless_reset(options.normal_color);
        headless_run.must_end = signal_taken;
        headless_run.on_snap = write_snapshot;
        headless_run.on_key = key_taken;
        device = &headless_device;
        run_signals_hold();
    } else {
        term_device_init("fxsim");
    }
    const RunResult result = driver_run(device);
    if (!run.headless) {
        term_device_finish();
    }
    return finish(run_status(result));
}
