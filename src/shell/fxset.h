// FXSET: shows the chip's effects registers as a settings file, or applies a settings
// file and factory types to them, in one store. The platform reads the arguments and
// the file; this is the run over them.
#pragma once
#include <stddef.h>

#include "fx/fx_settings.h"
#include "shell/fxset_args.h"

// FXSET_OUTPUT_FAILED is the platform's to find: standard output lost text.
enum FxsetStatus {
    FXSET_DONE = 0,
    FXSET_NOT_DETECTED = 1,
    FXSET_REFUSED = 2,
    FXSET_OUTPUT_FAILED = 3
};

// Where the run's text goes, a NUL-terminated piece at a time, with "\n" line ends: out
// the settings text and the line of what the chip now holds, err the reason for a
// refusal, which names the program ("FXSET", "fxset").
struct FxsetOutput {
    const char *program;
    void (*out)(const char *text);
    void (*err)(const char *text);
};

// The settings file named in the arguments, as the platform read it: its bytes (up to
// FX_SETTINGS_MAX_BYTES + 1, so that a larger file shows), or why it could not be read.
struct FxsetFile {
    FxSettingsText text;
    const char *failure; // null when read
    // The file's name as the platform's messages quote it; null: as format_quoted does.
    const char *quoted_name;
};

// The file is checked whole before the chip is looked for: a bad file, or one that names
// no register, is refused without one port transfer. Then the chip is found and its 47 registers
// read as the editor's start reads them; with no file, no types and no sends they are written out
// as a settings file, otherwise the file's values and then the types go over them and
// all 47 are stored. Given a send, channels 30 and 31 are then set up as the FM
// pass-through voices and given the sends as the editor leaves them, a send not given
// being the one channel 30 held; without, neither channel nor the test note's is
// touched. FXSET_NOT_DETECTED too when the chip stopped answering during the set-up.
FxsetStatus fxset_run(const FxsetArgs &args, const FxsetFile &file, const FxsetOutput &output);

// Refused arguments: "program: " and the error's line on err. FXSET_REFUSED.
FxsetStatus fxset_refuse(const FxsetArgsError &error, const FxsetOutput &output);

// The file's values and the rows it names, once checked. Static storage for the whole
// run: a settings record is larger than a DOS stack should carry.
extern FxSettings fxset_file_settings;

// The type names and numbers and the levels, for the usage text.
void fxset_write_types(const FxsetOutput &output);
