#include "headless/run_setup.h"

#include <cstdio>

#include "headless/message.h"
#include "headless/trace.h"
#include "sim/sim_chip.h"

bool run_files_checked(const FxsimOptions &options, const char *program, std::string *error) {
    std::vector<RunFile> files;
    if (program != nullptr) {
        files.push_back({"the program", program, false});
    }
    files.push_back({"--keys", options.keys_path, true});
    files.push_back({"--trace", options.trace_path, false});
    files.push_back({"--screen", options.screen_path, false});
    return run_files_distinct(files, error);
}

bool run_script_load(const std::string &path, std::vector<ScriptItem> *script, std::string *error) {
    std::string text;
    if (!key_script_read(path, &text, error)) {
        return false;
    }
    if (!key_script_parse(text, script, error)) {
        *error = "key script " + message_quote_path(path) + " " + *error;
        return false;
    }
    return true;
}

bool run_start(const FxsimOptions &options, OutputFile *trace, OutputFile *screen,
               std::string *error) {
    trace->what = "trace";
    trace->path = options.trace_path;
    screen->what = "screen";
    screen->path = options.screen_path;
    if (!outputs_open({trace, screen}, error)) {
        return false;
    }
    sim_chip_power_up(&sim_bus.chip, options.chip_present, options.base, options.compact,
                      options.ptr_stuck);
    trace_start(trace);
    return true;
}

// Takes a whole series of snaps in one call: for snap, snap, key, on_snap gets "snapshot 1", then
// "snapshot 2", and the key's code is returned. Snaps behind the last key are still handed over
// before the false.
bool script_next_key(ScriptWalk *walk, void (*on_snap)(void *context, const char *label),
                     void *context, uint8_t *code) {
    while (walk->next_item < walk->script->size()) {
        const ScriptItem item = (*walk->script)[walk->next_item++];
        if (!item.snap) {
            *code = item.code;
            return true;
        }
        char label[32];
        // The label lives in this frame, so an on_snap that keeps it past its return must copy it.
        std::snprintf(label, sizeof label, "snapshot %u", ++walk->snapshots);
        on_snap(context, label);
    }
    return false;
}
