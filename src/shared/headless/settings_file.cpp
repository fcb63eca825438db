/*
 * Reads a settings file into a SettingsText buffer and has fx_settings_read turn it into register
 * settings. The reading step reports only the kind of failure and leaves the cause in errno, from
 * which settings_file_load builds its message.
 */
#include "shared/headless/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

SettingsReadFailure settings_text_read(const std::string &path, SettingsText *text) {
    text->length = 0;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return SETTINGS_OPEN_FAILED;
    }
    text->length = std::fread(text->bytes, 1, sizeof text->bytes, file);
    // Saved before fclose, which may change errno, and put back afterwards for the caller's
    // strerror. After a good read errno is left at 0.
    const int read_error = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    errno = read_error;
    return read_error != 0 ? SETTINGS_READ_FAILED : SETTINGS_READ_DONE;
}

bool settings_file_load(const std::string &path, const std::string &name, FxSettings *settings,
                        std::string *error) {
    SettingsText text;
    const SettingsReadFailure failure = settings_text_read(path, &text);
    if (failure != SETTINGS_READ_DONE) {
        *error = (failure == SETTINGS_OPEN_FAILED ? "cannot open " : "cannot read ") + name + ": " +
                 std::strerror(errno);
        return false;
    }
    FxSettingsError broken;
    if (!fx_settings_read({text.bytes, text.length}, settings, &broken)) {
        *error = name + (broken.line != 0 ? ", line " + std::to_string(broken.line) : "") + ": " +
                 broken.message;
        return false;
    }
    return true;
}

bool settings_name_a_register(const FxSettings &settings) {
    for (const bool given : settings.given) {
        if (given) {
            return true;
        }
    }
    return false;
}
