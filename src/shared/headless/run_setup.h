// The set-up of a headless run that fxsim and fxpc share, in the order that leaves a
// refused run's files as they were: the files checked, the script read, the outputs
// opened last, then the chip powered up and the trace started; and the walk over the
// key script at each key wait.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "fx/fx_settings.h"
#include "shared/headless/key_script.h"
#include "shared/headless/options.h"
#include "shared/headless/run_files.h"

// False, naming both options, when two of the run's files are one, or when --card and
// --registers are both given. inputs: files the run reads that no option of the table
// names (fxpc's .COM, FXSET's settings file), checked first.
bool run_files_checked(const FxsimOptions &options, const std::vector<RunFile> &inputs,
                       std::string *error);

// The key script at path, read and parsed; the error names the script.
bool run_script_load(const std::string &path, std::vector<ScriptItem> *script, std::string *error);

// The settings file that --registers names, or the card file of --card (see card.h),
// read whole and checked, refused when it names no register; with neither, no register
// given. writes_back: the run may write the card back (see card_load). The error names
// the file and, for a broken rule, its line.
bool run_registers_load(const FxsimOptions &options, bool writes_back, FxSettings *registers,
                        std::string *error);

// The trace and screen files of options opened; then the chip powered up as options
// say, the given registers set to their values (a card's noted for its write-back), and
// the trace started. False, with nothing touched, when an output cannot be opened.
bool run_start(const FxsimOptions &options, const FxSettings &registers, OutputFile *trace,
               OutputFile *screen, std::string *error);

// Where a run is in its key script.
struct ScriptWalk {
    const std::vector<ScriptItem> *script;
    size_t next_item;
    unsigned snapshots; // snaps taken so far
};

// The next key of the script, each snap before it handed to on_snap with its label
// ("snapshot N"); false when the script is used up.
bool script_next_key(ScriptWalk *walk, void (*on_snap)(void *context, const char *label),
                     void *context, uint8_t *code);
