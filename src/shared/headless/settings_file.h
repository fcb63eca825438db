// A settings file read from disk for the simulated chip (--registers, --card) and for
// FXSET's run on it: its bytes, and its rows checked.
#pragma once
#include <stddef.h>

#include <string>

#include "fx/fx_settings.h"

// A file's bytes, one more than a settings file may hold, so that a larger one shows.
struct SettingsText {
    char bytes[FX_SETTINGS_MAX_BYTES + 1];
    size_t length;
};

enum SettingsReadFailure { SETTINGS_READ_DONE, SETTINGS_OPEN_FAILED, SETTINGS_READ_FAILED };

// Reads the file at path into text; on a failure, errno tells why.
SettingsReadFailure settings_text_read(const std::string &path, SettingsText *text);

// The file at path read whole and checked into settings. name: how the error names it
// ("registers file 'low.fx'"); for a broken rule the error gives its line.
bool settings_file_load(const std::string &path, const std::string &name, FxSettings *settings,
                        std::string *error);

// Whether settings name a register at all: a file of comments only, or empty, names none.
bool settings_name_a_register(const FxSettings &settings);
