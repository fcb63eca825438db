#include "platform/term/term_keys.h"

#include <curses.h>

#include <climits>
#include <cstring>

#include "platform/memory/cp437.h"

namespace {

struct ScanKey {
    int key;
    uint8_t scan;
};

// Keys without a character, by the scan code the PC keyboard gives them. The keypad's
// corner keys (KEY_A1 ...) are what some terminals send for Home, PgUp, End and PgDn.
const ScanKey scan_keys[] = {
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50},  {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D}, {KEY_HOME, 0x47},
    {KEY_END, 0x4F},   {KEY_PPAGE, 0x49}, {KEY_NPAGE, 0x51}, {KEY_IC, 0x52},    {KEY_DC, 0x53},
    {KEY_A1, 0x47},    {KEY_A3, 0x49},    {KEY_B2, 0x4C},    {KEY_C1, 0x4F},    {KEY_C3, 0x51},
    {KEY_BTAB, 0x0F},  {KEY_F(1), 0x3B},  {KEY_F(2), 0x3C},  {KEY_F(3), 0x3D},  {KEY_F(4), 0x3E},
    {KEY_F(5), 0x3F},  {KEY_F(6), 0x40},  {KEY_F(7), 0x41},  {KEY_F(8), 0x42},  {KEY_F(9), 0x43},
    {KEY_F(10), 0x44}, {KEY_F(11), 0x85}, {KEY_F(12), 0x86},
};

// The code page 437 byte whose glyph is this character, or -1.
int cp437_byte_of(wint_t character) {
    char text[MB_LEN_MAX];
    mbstate_t state{};
    const size_t length = wcrtomb(text, static_cast<wchar_t>(character), &state);
    if (length == static_cast<size_t>(-1)) {
        return -1;
    }
    for (int byte = 0x80; byte < 0x100; ++byte) {
        const char *glyph = cp437_to_utf8(static_cast<unsigned char>(byte));
        if (std::strlen(glyph) == length && std::memcmp(glyph, text, length) == 0) {
            return byte;
        }
    }
    return -1;
}

} // namespace

int term_key_codes(bool is_key_code, wint_t value, uint8_t codes[2]) {
    if (is_key_code) {
        switch (value) {
        case KEY_BACKSPACE:
            codes[0] = 8;
            return 1;
        case KEY_ENTER:
            codes[0] = 13;
            return 1;
        default:
            break;
        }
        for (const ScanKey &key : scan_keys) {
            if (static_cast<wint_t>(key.key) == value) {
                codes[0] = 0;
                codes[1] = key.scan;
                return 2;
            }
        }
        return 0;
    }
    switch (value) {
    case 127: // the Backspace key of most terminals
        codes[0] = 8;
        return 1;
    case '\n': // Enter on a terminal that sends a line feed
        codes[0] = 13;
        return 1;
    default:
        break;
    }
    if (value < 0x80) {
        codes[0] = static_cast<uint8_t>(value);
        return 1;
    }
    const int byte = cp437_byte_of(value);
    if (byte < 0) {
        return 0;
    }
    codes[0] = static_cast<uint8_t>(byte);
    return 1;
}
