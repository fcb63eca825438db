#include "console/hex_reader.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

bool hex_read16(const char *text, uint16_t *value) {
    const char *p = text;
    while (is_blank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (hex_digit(*p) < 0) {
        return false;
    }
    // "0x" with no digit after it reads as the 0 alone.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hex_digit(p[2]) >= 0) {
        p += 2;
    }
    uint32_t number = 0;
    for (int digit = hex_digit(*p); digit >= 0; digit = hex_digit(*++p)) {
        number = (number << 4) | static_cast<uint32_t>(digit);
    }
    if (negative) {
        number = 0U - number;
    }
    *value = static_cast<uint16_t>(number & 0xFFFF);
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
