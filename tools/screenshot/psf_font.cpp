/*
 * Reads both PSF versions into one PsfFont, told apart by their magic numbers. Each branch of
 * psf_parse sets the glyph size, has read_glyphs copy the bitmaps, and then walks the Unicode
 * table that follows them, one entry list per glyph in glyph order. Version 1 lists 16-bit values,
 * version 2 UTF-8, each with its own end and sequence marks. A font without a table is refused,
 * since characters are found through glyph_of alone. After a failure the font may be partly
 * filled.
 */
#include "psf_font.h"

#include "text/utf8.h"

namespace {

// Low byte first, whatever the host's order. The caller makes sure that four bytes are there.
uint32_t le32(const std::vector<uint8_t> &b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Needs row_bytes and height set in font beforehand, as they give the size of a glyph. The length
// is checked once for all glyphs, so nothing is added when the file is too short.
bool read_glyphs(const std::vector<uint8_t> &bytes, size_t start, size_t count, PsfFont &font,
                 std::string &error) {
    const size_t size = static_cast<size_t>(font.row_bytes * font.height);
    if (start + count * size > bytes.size()) {
        error = "the font file ends inside its glyphs";
        return false;
    }
    for (size_t g = 0; g < count; ++g) {
        const auto *first = bytes.data() + start + g * size;
        font.glyphs.emplace_back(first, first + size);
    }
    return true;
}

// A character's first glyph is the one it gets (a table may list a character twice).
void map_glyph(PsfFont &font, uint32_t c, int glyph) {
    // emplace leaves an existing entry alone, which is what keeps the first glyph.
    font.glyph_of.emplace(c, glyph);
}

} // namespace

bool psf_parse(const std::vector<uint8_t> &bytes, PsfFont &font, std::string &error) {
    // Starts from an empty font: map_glyph would otherwise keep the entries of a font read
    // earlier.
    font = PsfFont{};
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        const uint8_t mode = bytes[2];
        font.width = 8;
        font.height = bytes[3];
        font.row_bytes = 1;
        const size_t count = (mode & 0x01) ? 512 : 256;
        if (font.height == 0) {
            error = "the font's glyphs have no height";
            return false;
        }
        if (!read_glyphs(bytes, 4, count, font, error)) {
            return false;
        }
        if (!(mode & 0x06)) {
            error = "the font has no Unicode table";
            return false;
        }
        // The table begins right after the last glyph: 256 glyphs of 16 rows put it at 4 + 4096 =
        // 4100.
        size_t at = 4 + count * static_cast<size_t>(font.height);
        for (size_t g = 0; g < count; ++g) {
            bool in_sequence = false;
            for (;;) {
                if (at + 2 > bytes.size()) {
                    error = "the font's Unicode table ends early";
                    return false;
                }
                const uint32_t c = bytes[at] | static_cast<uint32_t>(bytes[at + 1]) << 8;
                at += 2;
                if (c == 0xFFFF) {
                    break;
                }
                // From this mark to the end of the glyph's list come sequences of several
                // characters shown as one glyph. They are stepped over, because glyph_of holds
                // single code points only.
                if (c == 0xFFFE) {
                    in_sequence = true;
                } else if (!in_sequence) {
                    map_glyph(font, c, static_cast<int>(g));
                }
            }
        }
        return true;
    }
    if (bytes.size() >= 32 && le32(bytes, 0) == 0x864AB572u) {
        const uint32_t header_size = le32(bytes, 8);
        const uint32_t flags = le32(bytes, 12);
        const uint32_t count = le32(bytes, 16);
        const uint32_t glyph_size = le32(bytes, 20);
        font.height = static_cast<int>(le32(bytes, 24));
        font.width = static_cast<int>(le32(bytes, 28));
        font.row_bytes = (font.width + 7) / 8;
        // Sizes of 2^31 and more turn negative in the int and fail here too. Rows are whole bytes,
        // so a glyph 9 dots wide and 16 high must have a glyph_size of 2 * 16 = 32.
        if (font.width <= 0 || font.height <= 0 || font.width > 64 || font.height > 64 ||
            glyph_size != static_cast<uint32_t>(font.row_bytes * font.height) || count > 65536) {
            error = "the font's header is not one of a PSF 2 font";
            return false;
        }
        // The glyphs start where the header says it ends, not at a fixed 32.
        if (!read_glyphs(bytes, header_size, count, font, error)) {
            return false;
        }
        if (!(flags & 1)) {
            error = "the font has no Unicode table";
            return false;
        }
        size_t at = header_size + static_cast<size_t>(count) * glyph_size;
        for (uint32_t g = 0; g < count; ++g) {
            bool in_sequence = false;
            for (;;) {
                if (at >= bytes.size()) {
                    error = "the font's Unicode table ends early";
                    return false;
                }
                // FFh and FEh occur in no UTF-8 character, so they can be tested before decoding.
                if (bytes[at] == 0xFF) {
                    ++at;
                    break;
                }
                if (bytes[at] == 0xFE) {
                    in_sequence = true;
                    ++at;
                    continue;
                }
                uint32_t c = 0;
                // The view spans the whole file, so at stays an offset into bytes and utf8_next
                // can move it on directly.
                const std::string_view text(reinterpret_cast<const char *>(bytes.data()),
                                            bytes.size());
                if (!utf8_next(text, &at, &c)) {
                    error = "the font's Unicode table holds broken UTF-8";
                    return false;
                }
                if (!in_sequence) {
                    map_glyph(font, c, static_cast<int>(g));
                }
            }
        }
        return true;
    }
    error = "not a PSF font";
    return false;
}
