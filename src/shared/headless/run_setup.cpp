/*
 * Takes a run from its options to a powered-up chip with its registers set and its trace started,
 * then supplies its keys. The check and the two loads return false with a reason in error, and
 * belong before run_start, which opens the output files. Afterwards script_next_key hands out the
 * parsed script key by key, its place kept in the caller's ScriptWalk.
 */
#include "shared/headless/run_setup.h"

#include <cstdio>

#include "fx/fx_rows.h"
#include "shared/headless/card.h"
#include "shared/headless/message.h"
#include "shared/headless/settings_file.h"
#include "shared/headless/trace.h"
#include "sim/sim_chip.h"

bool run_files_checked(const FxsimOptions &options, const std::vector<RunFile> &inputs,
                       std::string *error) {
    if (!options.card_path.empty() && !options.registers_path.empty()) {
        *error = "--card and --registers both say what the registers start from; give one";
        return false;
    }
    // The inputs go first, so in a clash between one of them and an option below, the message
    // names the input first.
    std::vector<RunFile> files = inputs;
    files.push_back({"--keys", options.keys_path, true});
    files.push_back({"--trace", options.trace_path, false});
    files.push_back({"--screen", options.screen_path, false});
    files.push_back({"--registers", options.registers_path, false});
    files.push_back({"--card", options.card_path, false});
    return run_files_distinct(files, error);
}

bool run_script_load(const std::string &path, std::vector<ScriptItem> *script, std::string *error) {
    std::string text;
    if (!key_script_read(path, &text, error)) {
        return false;
    }
    // On failure the parser's reason in error becomes the tail of the longer message that names
    // the script.
    if (!key_script_parse(text, script, error)) {
        *error = "key script " + key_script_name(path) + ", " + *error;
        return false;
    }
    return true;
}

bool run_registers_load(const FxsimOptions &options, bool writes_back, FxSettings *registers,
                        std::string *error) {
    *registers = FxSettings();
    if (!options.card_path.empty()) {
        return card_load(options.card_path, writes_back, registers, error);
    }
    const std::string &path = options.registers_path;
    if (path.empty()) {
        return true;
    }
    const std::string name = "registers file " + message_quote_path(path);
    if (!settings_file_load(path, name, registers, error)) {
        return false;
    }
    if (!settings_name_a_register(*registers)) {
        *error = name + " holds no register";
        return false;
    }
    return true;
}

bool run_start(const FxsimOptions &options, const FxSettings &registers, OutputFile *trace,
               OutputFile *screen, std::string *error) {
    // Set before the opening, because the messages of outputs_open use both the kind and the path.
    trace->what = "trace";
    trace->path = options.trace_path;
    screen->what = "screen";
    screen->path = options.screen_path;
    // Comes before any change to the chip, so a refused output leaves sim_bus as it was.
    if (!outputs_open({trace, screen}, error)) {
        return false;
    }
    sim_chip_power_up(&sim_bus.chip, options.chip_present, options.base, options.compact,
                      options.ptr_stuck);
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        // Registers not given keep what the power-up left, which is why the power-up has to come
        // first.
        if (!registers.given[row]) {
            continue;
        }
        const FxRegister &reg = FxRegisterTable[row];
        const uint32_t value = fx_row_value(registers.values, row);
        if (reg.width == 32) {
            sim_chip_set_dword(&sim_bus.chip, reg.id, value);
        } else {
            // Only the low 16 bits are kept here: 0x12345 would be set as 0x2345.
            sim_chip_set_word(&sim_bus.chip, reg.id, static_cast<uint16_t>(value));
        }
    }
    if (!options.card_path.empty()) {
        card_note_start();
    }
    // Started last, after the register set-up above.
    trace_start(trace);
    return true;
}

bool script_next_key(ScriptWalk *walk, void (*on_snap)(void *context, const char *label),
                     void *context, uint8_t *code) {
    while (walk->next_item < walk->script->size()) {
        // The position moves on before on_snap runs, so an item is never handed out twice. For a
        // script of snap, key, snap, the first call reports "snapshot 1" and returns the key; the
        // second reports "snapshot 2" and returns false with code untouched.
        const ScriptItem item = (*walk->script)[walk->next_item++];
        if (!item.snap) {
            *code = item.code;
            return true;
        }
        char label[32];
        std::snprintf(label, sizeof label, "snapshot %u", ++walk->snapshots);
        on_snap(context, label);
    }
    return false;
}
