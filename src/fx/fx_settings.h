// The settings file: text, one register a line, its id as four hex digits, blanks, its
// value (up to four hex digits, eight on the four 32-bit chorus registers); '#' starts a
// comment to the end of the line; blanks and tabs around the fields and blank lines are
// ignored; LF or CR LF line ends; hex digits of either case. Any subset of the 47
// registers, each at most once, in any order.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "console/format.h"
#include "fx/fx.h"

// A larger file is refused as a whole.
enum { FX_SETTINGS_MAX_BYTES = 4096 };

// What a file gives: the values of the rows it names, by row (a 16-bit chorus row in
// the low half of its slot); the other rows' values are 0.
struct FxSettings {
    FxValues values;
    bool given[FX_REGISTER_COUNT];
};

// Why a file was refused: the line (from 1; 0 when the file as a whole is refused) and
// what is wrong there, e.g. "unknown register 2404".
struct FxSettingsError {
    unsigned line;
    char message[64];
};

// A settings file's bytes, as read.
struct FxSettingsText {
    const char *bytes;
    size_t length;
};

// Reads the whole text; true and the settings when it keeps every rule, false and the
// first broken rule otherwise.
bool fx_settings_read(const FxSettingsText &text, FxSettings *settings, FxSettingsError *error);

// Puts the given rows' values over the values.
void fx_settings_apply(const FxSettings &settings, FxValues &values);

// The settings file of the values: a comment line naming the three groups' types, then
// the 47 registers in row order, lower case, "\n" line ends.
void fx_settings_write(const FxValues &values, FormatSink sink, void *context);
