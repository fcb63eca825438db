// Drives the terminal console device alone, for the end-to-end tests: paints every
// foreground on every background and a row of PC glyphs, logs each key code it gets
// (two hex digits a line) until ESC, then prints two lines in the 25-row mode.
//
//   term_probe KEYLOG
//
// Rows 1-16: row b + 1 holds 'X' in foreground f at column f + 1, background b.
// Row 18: the glyph bytes of probe_glyphs. Row 50: "status". Cursor: column 5, row 20.
#include <cstdio>
#include <cstring>

#include "shared/term/term_device.h"

namespace {

const unsigned char probe_glyphs[] = {0x01, 0x03, 0xB0, 0xC9, 0xCD, 0xBB,
                                      0xDB, 0xE1, 0xF8, 0x00, 0x7F, 0x41};

void put_text(const ConsoleDevice &device, int x, int y, const char *text, uint8_t attribute) {
    for (int i = 0; text[i] != '\0'; ++i) {
        device.write_cell(static_cast<uint16_t>((y - 1) * CONSOLE_COLUMNS + x - 1 + i),
                          static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | attribute << 8));
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: term_probe KEYLOG\n");
        return 2;
    }
    std::FILE *log = std::fopen(argv[1], "w");
    if (log == nullptr) {
        std::perror(argv[1]);
        return 2;
    }
    const ConsoleDevice &device = term_device;
    term_device_init("term_probe");
    ConsoleStart start;
    device.start(&start);
    device.select_rows(50);
    for (int bg = 0; bg < 16; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
            device.write_cell(static_cast<uint16_t>(bg * CONSOLE_COLUMNS + fg),
                              static_cast<uint16_t>('X' | (bg << 4 | fg) << 8));
        }
    }
    for (size_t i = 0; i < sizeof probe_glyphs; ++i) {
        device.write_cell(static_cast<uint16_t>(17 * CONSOLE_COLUMNS + i),
                          static_cast<uint16_t>(probe_glyphs[i] | 0x07 << 8));
    }
    put_text(device, 1, 50, "status", 0x07);
    device.place_cursor(5, 20);
    for (;;) {
        const uint16_t code = device.get_key();
        if (code > 0xFF) {
            // No chip to write back: a run the device ends just ends, the terminal handed
            // back at exit.
            return term_device_end_status();
        }
        std::fprintf(log, "%02x\n", code);
        std::fflush(log);
        if (code == 0x1B) {
            break;
        }
    }
    device.select_rows(25);
    put_text(device, 1, 1, "probe done", 0x07);
    put_text(device, 1, 3, "third row", 0x07);
    term_device_finish();
    std::fclose(log);
    return 0;
}
