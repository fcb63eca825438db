// What the parser targets ask of a refusal's message: one line of text a terminal shows
// as it is, naming the offending token however the message escapes or shortens it.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

[[noreturn]] inline void fuzz_fail(const char *file, int line, const char *what,
                                   const std::string &message) {
    fprintf(stderr, "%s:%d: check failed: %s\nmessage: ", file, line, what);
    for (char byte : message) {
        const unsigned char c = static_cast<unsigned char>(byte);
        fprintf(stderr, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02x", c);
    }
    fprintf(stderr, "\n");
    abort();
}

#define FUZZ_CHECK(condition, message)                                                             \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fuzz_fail(__FILE__, __LINE__, #condition, message);                                    \
        }                                                                                          \
    } while (0)

// Well-formed UTF-8 (no overlong form, surrogate or code point beyond U+10FFFF) without
// a control character: none of C0 (line breaks included), DEL or C1, which a terminal
// would act on (ESC, CSI) rather than show.
inline bool message_is_printable(const std::string &text) {
    size_t i = 0;
    while (i < text.size()) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        uint32_t point;
        size_t length;
        if (lead < 0x80) {
            point = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            point = lead & 0x1Fu;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            point = lead & 0x0Fu;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            point = lead & 0x07u;
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const uint8_t next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = point << 6 | (next & 0x3Fu);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The part of a token a message can be expected to quote as it is, whatever its way of
// escaping and shortening: its first bytes up to eight, up to the first that is not
// plain printable ASCII or that an escaping might change (backslash, single quote).
inline std::string quotable_head(const std::string &token) {
    std::string head;
    for (char c : token) {
        if (head.size() == 8 || c < 0x20 || c > 0x7E || c == '\\' || c == '\'') {
            break;
        }
        head += c;
    }
    return head;
}
