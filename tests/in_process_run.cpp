/*
 * Carries one headless run from its argument words to an exit status inside the calling process.
 * The words are parsed first, then the key script and registers are loaded and the outputs opened;
 * only after that are the core and the screen reset and the driver started. While the driver runs,
 * the callbacks set on headless_run reach the trace and screen files through the outputs pointer,
 * which must point at a live Outputs. Standard output collects in captured_out and is copied into
 * the result at the end.
 */
#include "in_process_run.h"

#include <string>

#include "console/stdout_write.h"
#include "fx/fx_settings.h"
#include "platform/fxsim/headless_device.h"
#include "shared/headless/options.h"
#include "shared/headless/run_files.h"
#include "shared/headless/run_setup.h"
#include "shared/headless/snapshot.h"
#include "shared/headless/trace.h"
#include "shell/core_reset.h"
#include "shell/driver.h"
#include "sim/sim_chip.h"

namespace {

// This process's standard-output seam: the run's output, kept for the comparison.
std::string captured_out;

struct Outputs {
    OutputFile trace;
    OutputFile screen;
};
Outputs *outputs;

void write_snapshot(const char *label) {
    if (outputs->screen.file != nullptr) {
        snapshot_write(outputs->screen.file, label, memory_device_grid);
        output_check(&outputs->screen);
    }
}

bool never_ends() {
    return false;
}

void key_taken(uint8_t code) {
    trace_key(&outputs->trace, code);
}

// RUN_ENDED gives -1, the value InProcessRun also starts with, so a caller tells such a run from a
// refused one by ran, not by status.
int status_of(RunResult result) {
    switch (result) {
    case RUN_DONE:
        return 0;
    case RUN_NOT_DETECTED:
    case RUN_NOT_ANSWERING:
        return 1;
    case RUN_SCRIPT_USED_UP:
        return 3;
    case RUN_ENDED:
        break;
    }
    return -1;
}

} // namespace

void stdout_write(const char *text) {
    captured_out += text;
}

InProcessRun run_in_process(const std::vector<std::string> &args) {
    std::vector<std::string> words = {"fxsim"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // The pointers are taken once words has its final size: a later insertion could move the
    // strings and leave argv pointing at freed text.
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    InProcessRun run;
    FxsimOptions options;
    std::string error;
    // run_script_load adds to the items it is given.
    headless_run.script.clear();
    if (!fxsim_parse_options(static_cast<int>(words.size()), argv.data(), &options, &error) ||
        options.help || options.version || options.keys_path.empty() ||
        !run_files_checked(options, {}, &error) ||
        !run_script_load(options.keys_path, &headless_run.script, &error)) {
        return run;
    }
    FxSettings registers;
    if (!run_registers_load(options, true, &registers, &error)) {
        return run;
    }
    Outputs files;
    outputs = &files;
    if (!run_start(options, registers, &files.trace, &files.screen, &error)) {
        return run;
    }

    core_reset();
    captured_out.clear();
    headless_reset(options.normal_color);
    headless_run.walk = {&headless_run.script, 0, 0};
    headless_run.must_end = never_ends;
    headless_run.on_snap = write_snapshot;
    headless_run.on_key = key_taken;
    const RunResult result = driver_run(&headless_device);

    write_snapshot("final");
    run.status = status_of(result);
    // Both files are closed even when the first close fails, and a failure replaces whatever
    // status the run had with 4.
    for (OutputFile *output : {&files.trace, &files.screen}) {
        if (!output_close(output, &error)) {
            run.status = 4;
        }
    }
    sim_bus.observer = nullptr;
    sim_bus.observer_context = nullptr;
    outputs = nullptr;
    run.ran = true;
    run.out = captured_out;
    return run;
}
