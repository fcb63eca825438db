// A screen snapshot of fxsim (--screen) read back, and drawn as the PC's VGA shows text:
// 9-dot cells, the font's glyphs, the 16 colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_writer.h"
#include "psf_font.h"

struct ScreenCell {
    uint32_t character; // Unicode code point, as the snapshot gives it
    uint8_t attribute;  // low nibble foreground, high nibble background (bit 7: blink)
};

struct Screen {
    int rows = 0;
    int cursor_x = 0; // 1-based, as in the snapshot header
    int cursor_y = 0;
    std::vector<ScreenCell> cells; // rows x 80, row by row
};

const int screen_columns = 80;

// The first snapshot of a --screen file. On failure returns false and says why in error.
bool screen_parse(const std::string &text, Screen &screen, std::string &error);

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // colour indices, row by row
};

// The screen in the font: cells 9 dots wide (the ninth repeats the eighth for the line
// characters C0h to DFh, as the VGA does) and as high as the font, the cursor an underline
// on the last two lines of its cell. Fails for a character the font cannot show.
bool screen_draw(const Screen &screen, const PsfFont &font, Picture &picture, std::string &error);

// The 16 colours of the PC's text modes, as the VGA's default palette gives them.
const std::vector<PngColour> &pc_palette();
