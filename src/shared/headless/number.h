// The one way numbers are written on fxsim's command line and in key scripts:
// hexadecimal digits (0-9, a-f, A-F), after 0x or 0X, leading zeros allowed, the value
// within the range of what it gives. The prefix may be left out on the command line
// (--chip 620); a key script needs it, since there a token of one character is that
// character's key.
#pragma once
#include <string>

// False when text breaks the rule or its value is above max.
inline bool hex_number_parse(const std::string &text, bool prefix_required, unsigned max,
                             unsigned *value) {
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        i = 2;
    } else if (prefix_required) {
        return false;
    }
    if (i == text.size()) {
        return false;
    }
    unsigned result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        result = result * 16 + digit;
        if (result > max) {
            return false;
        }
    }
    *value = result;
    return true;
}
