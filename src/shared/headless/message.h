// Text from the command line or a key script, made fit to quote in a one-line message:
// bytes a terminal would act on rather than show (escape sequences that clear it or set
// its title, line breaks) are escaped, and a long text is shortened.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "text/utf8.h"

// At most this many bytes of a token or option value are quoted, then "...".
const size_t MESSAGE_TOKEN_LIMIT = 40;
// File names are quoted whole up to this many bytes.
const size_t MESSAGE_PATH_LIMIT = 256;

// The length of the UTF-8 sequence of a printable character (not a C1 control) at
// text[i], or 0 for one that is broken or a C1 control.
inline size_t message_utf8_length(const std::string &text, size_t i) {
    size_t at = i;
    uint32_t point = 0;
    if (!utf8_next(text, &at, &point) || (point >= 0x80 && point <= 0x9F)) {
        return 0;
    }
    return at - i;
}

// text between single quotes: printable ASCII and printable UTF-8 characters as they
// are, a backslash as \\, any other byte as \xNN; after the first limit bytes of text,
// "..." for the rest.
inline std::string message_quote(const std::string &text, size_t limit = MESSAGE_TOKEN_LIMIT) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "'";
    size_t i = 0;
    while (i < text.size() && i < limit) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        const size_t length = c >= 0x80 ? message_utf8_length(text, i) : 0;
        if (length > 0) {
            quoted.append(text, i, length);
            i += length;
            continue;
        }
        if (c == '\\') {
            quoted += "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            quoted += static_cast<char>(c);
        } else {
            quoted += "\\x";
            quoted += hex[c >> 4];
            quoted += hex[c & 0xF];
        }
        ++i;
    }
    if (i < text.size()) {
        quoted += "...";
    }
    return quoted + "'";
}

// A file name quoted for a message.
inline std::string message_quote_path(const std::string &path) {
    return message_quote(path, MESSAGE_PATH_LIMIT);
}
