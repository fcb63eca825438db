// What the parser targets ask of a refusal's message: one line of text a terminal shows
// as it is, naming the offending token however the message escapes or shortens it.
#pragma once
#include <ctype.h>
#include <locale.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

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

// Well-formed UTF-8 as the C library reads it in a UTF-8 locale (mbrtowc in C.UTF-8,
// which refuses overlong forms and surrogates), within Unicode's range (glibc reads
// code points past U+10FFFF too), without a control character: none of C0 (line
// breaks included), DEL or C1, which a terminal would act on (ESC, CSI) rather than show.
inline bool message_is_printable(const std::string &text) {
    static const bool utf8_locale = setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    if (!utf8_locale) {
        fprintf(stderr, "the C.UTF-8 locale is missing\n");
        abort();
    }
    mbstate_t state{};
    size_t i = 0;
    while (i < text.size()) {
        wchar_t point = 0;
        const size_t length = mbrtowc(&point, text.data() + i, text.size() - i, &state);
        if (length == 0 || length > 4) { // a NUL, (size_t)-1 broken or -2 cut off
            return false;
        }
        const auto code = static_cast<uint32_t>(point);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F) || code > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

// What message_quote promises of quoting token with at most limit bytes shown: the
// quote is printable, no longer than each byte escaped as \xNN, and undone (\\ and
// \xNN read back) gives the token itself, or a cut of at least limit bytes of it
// followed by "...". On a broken promise, why.
inline const char *quote_broken(const std::string &quoted, const std::string &token, size_t limit) {
    if (!message_is_printable(quoted)) {
        return "not printable";
    }
    if (quoted.size() > 2 + 4 * limit + 3 + 3 || quoted.size() < 2 || quoted.front() != '\'' ||
        quoted.back() != '\'') {
        return "not one quoted text of bounded length";
    }
    std::string undone;
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            undone += quoted[i];
        } else if (i + 2 < quoted.size() && quoted[i + 1] == '\\') {
            undone += '\\';
            ++i;
        } else if (i + 4 < quoted.size() && quoted[i + 1] == 'x' &&
                   isxdigit(static_cast<unsigned char>(quoted[i + 2])) &&
                   isxdigit(static_cast<unsigned char>(quoted[i + 3]))) {
            undone += static_cast<char>(strtoul(quoted.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            return "a backslash that is no escape";
        }
    }
    if (undone == token) {
        return nullptr;
    }
    const size_t kept = undone.size() >= 3 ? undone.size() - 3 : 0;
    if (undone.size() < 3 || undone.compare(kept, 3, "...") != 0 ||
        token.compare(0, kept, undone, 0, kept) != 0 || kept < limit || kept >= token.size()) {
        return "the token not recovered";
    }
    return nullptr;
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
