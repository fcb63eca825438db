#include "screen_render.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/memory/cp437.h"

namespace {

// The code points of a line of UTF-8; false for broken UTF-8.
bool decode_utf8(const std::string &line, std::vector<uint32_t> &out) {
    out.clear();
    for (size_t at = 0; at < line.size();) {
        uint32_t c = 0;
        if (!utf8_next(line, &at, &c)) {
            return false;
        }
        out.push_back(c);
    }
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

} // namespace

bool screen_parse(const std::string &text, Screen &screen, std::string &error) {
    screen = Screen{};
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line)) {
        error = "the snapshot file is empty";
        return false;
    }
    char label[32] = {};
    int number = 0;
    if (std::sscanf(line.c_str(), "== %31s %d rows %d cursor %d,%d", label, &number, &screen.rows,
                    &screen.cursor_x, &screen.cursor_y) != 5 ||
        std::strcmp(label, "snapshot") != 0) {
        error = "the first line is no snapshot header: " + line;
        return false;
    }
    if (screen.rows < 1 || screen.rows > 60) {
        error = "the snapshot has " + std::to_string(screen.rows) + " rows";
        return false;
    }
    screen.cells.assign(static_cast<size_t>(screen.rows * screen_columns), ScreenCell{0x20, 0x07});
    std::vector<uint32_t> characters;
    for (int row = 0; row < screen.rows; ++row) {
        if (!std::getline(in, line) || !decode_utf8(line, characters) ||
            characters.size() > static_cast<size_t>(screen_columns)) {
            error = "text row " + std::to_string(row + 1) + " is missing, too long or not UTF-8";
            return false;
        }
        for (size_t x = 0; x < characters.size(); ++x) {
            screen.cells[static_cast<size_t>(row * screen_columns) + x].character = characters[x];
        }
    }
    if (!std::getline(in, line) || line != "-- attributes") {
        error = "no \"-- attributes\" line after the text rows";
        return false;
    }
    for (int row = 0; row < screen.rows; ++row) {
        if (!std::getline(in, line) || line.size() != 2 * static_cast<size_t>(screen_columns)) {
            error = "attribute row " + std::to_string(row + 1) + " is missing or not 160 digits";
            return false;
        }
        for (int x = 0; x < screen_columns; ++x) {
            const int high = hex_digit(line[static_cast<size_t>(2 * x)]);
            const int low = hex_digit(line[static_cast<size_t>(2 * x + 1)]);
            if (high < 0 || low < 0) {
                error = "attribute row " + std::to_string(row + 1) + " holds a non-hex digit";
                return false;
            }
            screen.cells[static_cast<size_t>(row * screen_columns + x)].attribute =
                static_cast<uint8_t>(high << 4 | low);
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
            const uint8_t background = (cell.attribute >> 4) & 0x07;
            const bool cursor = row + 1 == screen.cursor_y && column + 1 == screen.cursor_x;
            for (int y = 0; y < cell_height; ++y) {
                uint8_t *line = picture.pixels.data() +
                                static_cast<size_t>((row * cell_height + y) * picture.width +
                                                    column * cell_width);
                for (int x = 0; x < cell_width; ++x) {
                    bool on = x < 8 ? font.pixel(found->second, x, y)
                                    : line_character && font.pixel(found->second, 7, y);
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
    static const std::vector<PngColour> palette = {
        {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
    };
    return palette;
}
