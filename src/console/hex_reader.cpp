#include "console/hex_reader.h"

namespace {

// A blank, a tab or a line or page control (\t \n \v \f \r are 9 to 13).
bool is_blank(char c) {
    return c == ' ' || static_cast<uint8_t>(c - '\t') <= '\r' - '\t';
}

} // namespace

// 16-bit arithmetic throughout: the low 16 bits of the sum and of its negation come out
// the same as over a wider number.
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
    uint16_t number = 0;
    for (int8_t digit = hex_digit(*p); digit >= 0; digit = hex_digit(*++p)) {
        number = static_cast<uint16_t>(number << 4 | digit);
    }
    *value = negative ? static_cast<uint16_t>(0U - number) : number;
    return true;
}

// Setting bit 5 turns 'A'..'F' into 'a'..'f' and nothing else into them.
int8_t hex_digit(char c) {
    const uint8_t decimal = static_cast<uint8_t>(c - '0');
    if (decimal <= 9) {
        return static_cast<int8_t>(decimal);
    }
    const uint8_t letter = static_cast<uint8_t>((c | 0x20) - 'a');
    if (letter <= 5) {
        return static_cast<int8_t>(letter + 10);
    }
    return -1;
}
