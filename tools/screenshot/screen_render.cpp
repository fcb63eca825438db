/*
 * Turns snapshot text into a grid of character cells, then the grid into a picture of colour
 * indices. screen_parse fills a Screen from the first snapshot in the text and ignores what
 * follows it. screen_draw looks up each cell's glyph in the font and writes its dots as indices
 * that pc_palette maps to colours. Both return false with a message in error, and their output may
 * then be incomplete.
 */
#include "screen_render.h"

#include <cstdio>

#include "shared/headless/snapshot.h"
#include "shared/memory/cp437.h"
#include "text/utf8.h"

bool screen_parse(const std::string &text, Screen &screen, std::string &error) {
    screen = Screen{};
    if (text.empty()) {
        error = "the snapshot file is empty";
        return false;
    }
    ScreenSnapshot snapshot;
    size_t at = 0;
    if (!snapshot_read(text, &at, &snapshot, &error)) {
        return false;
    }
    // A snapshot labelled "final" is refused. The message quotes the text up to its first newline,
    // or all of it when there is none.
    if (snapshot.label == "final") {
        error = "the first line is no snapshot header: " + text.substr(0, text.find('\n'));
        return false;
    }
    screen.rows = snapshot.rows;
    screen.cursor_x = snapshot.cursor_x;
    screen.cursor_y = snapshot.cursor_y;
    // Cells start as grey-on-black spaces, so a row shorter than 80 characters stays blank to its
    // right.
    screen.cells.assign(static_cast<size_t>(screen.rows * screen_columns), ScreenCell{0x20, 0x07});
    for (size_t row = 0; row < snapshot.text.size(); ++row) {
        ScreenCell *cells = &screen.cells[row * static_cast<size_t>(screen_columns)];
        const std::string &line = snapshot.text[row];
        // snapshot_read has checked the row: strict UTF-8 of at most 80 characters.
        size_t x = 0;
        for (size_t offset = 0; offset < line.size(); ++x) {
            utf8_next(line, &offset, &cells[x].character);
        }
        // Attributes cover all 80 columns, beyond the end of the text too, since a blank cell
        // still shows its background. The snapshot counts columns and rows from 1.
        for (x = 0; x < static_cast<size_t>(screen_columns); ++x) {
            cells[x].attribute =
                snapshot.attribute(static_cast<int>(x) + 1, static_cast<int>(row) + 1);
        }
    }
    return true;
}

bool screen_draw(const Screen &screen, const PsfFont &font, Picture &picture, std::string &error) {
    const int cell_width = 9;
    const int cell_height = font.height;
    if (font.width != 8) {
        error = "the font's glyphs are " + std::to_string(font.width) + " dots wide, not 8";
        return false;
    }
    picture.width = screen_columns * cell_width;
    picture.height = screen.rows * cell_height;
    picture.pixels.assign(static_cast<size_t>(picture.width * picture.height), 0);
    for (int row = 0; row < screen.rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const ScreenCell &cell =
                screen.cells[static_cast<size_t>(row * screen_columns + column)];
            const auto found = font.glyph_of.find(cell.character);
            if (found == font.glyph_of.end()) {
                char shown[16];
                std::snprintf(shown, sizeof shown, "U+%04X", static_cast<unsigned>(cell.character));
                error = std::string("the font has no glyph for ") + shown + " (row " +
                        std::to_string(row + 1) + ", column " + std::to_string(column + 1) + ")";
                return false;
            }
            const int pc = cp437_from_unicode(cell.character);
            const bool line_character = pc >= 0xC0 && pc <= 0xDF;
            const uint8_t foreground = cell.attribute & 0x0F;
            // Bit 7, the blink bit, is masked off: attribute 9Fh gives foreground 15 on background
            // 1.
            const uint8_t background = (cell.attribute >> 4) & 0x07;
            const bool cursor = row + 1 == screen.cursor_y && column + 1 == screen.cursor_x;
            for (int y = 0; y < cell_height; ++y) {
                // The first dot of this cell's line y: with a 16-line font, row 1, column 2, y 0
                // starts at 16 * 720 + 18 = 11538.
                uint8_t *line = picture.pixels.data() +
                                static_cast<size_t>((row * cell_height + y) * picture.width +
                                                    column * cell_width);
                for (int x = 0; x < cell_width; ++x) {
                    bool on = x < 8 ? font.pixel(found->second, x, y)
                                    : line_character && font.pixel(found->second, 7, y);
                    // The underline takes the cell's foreground colour and leaves the ninth dot as
                    // it was.
                    if (cursor && y >= cell_height - 2 && x < 8) {
                        on = true;
                    }
                    line[x] = on ? foreground : background;
                }
            }
        }
    }
    return true;
}

const std::vector<PngColour> &pc_palette() {
    // The order matters: a colour's position is the attribute nibble that selects it.
    static const std::vector<PngColour> palette = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    return palette;
}
