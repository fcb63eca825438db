// A Linux console font (PSF version 1 or 2) with its Unicode table: the glyph bitmaps and
// which glyph shows which character.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PsfFont {
    int width = 0;  // pixels
    int height = 0; // pixels
    int row_bytes = 0;
    std::vector<std::vector<uint8_t>> glyphs; // height rows of row_bytes each, left bit first
    std::map<uint32_t, int> glyph_of;         // Unicode code point -> glyph index

    // Whether pixel (x, y) of the glyph is set.
    bool pixel(int glyph, int x, int y) const {
        const uint8_t byte =
            glyphs[static_cast<size_t>(glyph)][static_cast<size_t>(y * row_bytes + x / 8)];
        return (byte >> (7 - x % 8)) & 1;
    }
};

// Reads a PSF font from its bytes. On failure returns false and says why in error.
bool psf_parse(const std::vector<uint8_t> &bytes, PsfFont &font, std::string &error);
