#include "text/utf8.h"

bool utf8_next(std::string_view text, size_t *at, uint32_t *code) {
    // The range of the first continuation byte rules out overlong forms, surrogates and
    // code points above U+10FFFF in one test; the later ones are always 80 to BF.
    struct Lead {
        uint8_t first, last; // lead bytes
        uint8_t mask;        // the code point's bits in the lead byte
        uint8_t more;        // continuation bytes
        uint8_t low, high;   // the first continuation byte's range
    };
    static const Lead leads[] = {
        {0xC2, 0xDF, 0x1F, 1, 0x80, 0xBF}, {0xE0, 0xE0, 0x0F, 2, 0xA0, 0xBF},
        {0xE1, 0xEC, 0x0F, 2, 0x80, 0xBF}, {0xED, 0xED, 0x0F, 2, 0x80, 0x9F},
        {0xEE, 0xEF, 0x0F, 2, 0x80, 0xBF}, {0xF0, 0xF0, 0x07, 3, 0x90, 0xBF},
        {0xF1, 0xF3, 0x07, 3, 0x80, 0xBF}, {0xF4, 0xF4, 0x07, 3, 0x80, 0x8F},
    };
    if (*at >= text.size()) {
        return false;
    }
    const auto lead = static_cast<uint8_t>(text[*at]);
    if (lead < 0x80) {
        *code = lead;
        ++*at;
        return true;
    }
    for (const Lead &form : leads) {
        if (lead < form.first || lead > form.last) {
            continue;
        }
        if (text.size() - *at <= form.more) {
            return false;
        }
        uint32_t c = lead & form.mask;
        for (size_t k = 1; k <= form.more; ++k) {
            const auto next = static_cast<uint8_t>(text[*at + k]);
            const uint8_t low = k == 1 ? form.low : 0x80;
            const uint8_t high = k == 1 ? form.high : 0xBF;
            if (next < low || next > high) {
                return false;
            }
            c = c << 6 | (next & 0x3Fu);
        }
        *code = c;
        *at += 1 + form.more;
        return true;
    }
    return false;
}
