// The release tools on small inputs of their own: the PNG writer, the console font and
// snapshot readers and the screen drawing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "psf_font.h"
#include "screen_render.h"

#ifdef FXEDIT_HAVE_ZLIB
#include <zlib.h>

#include "png_writer.h"
#endif

namespace {

// Builds fonts and snapshots byte by byte in memory, runs them through the parsers and compares
// the results with values worked out by hand. The drawing tests pass what psf_parse and
// screen_parse return on to screen_draw, so changing a glyph byte or an attribute in a helper also
// changes the pixels expected there. Failures come back as a false return with a message, of which
// the tests look for a telling part. The PNG tests are compiled only with zlib, which they use to
// check the CRCs and unpack the pixels independently of the writer.
std::vector<uint8_t> bytes_of(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

#ifdef FXEDIT_HAVE_ZLIB
// ---- the PNG file ----

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

// Reads a big-endian number, the byte order of PNG. The casts come before the shifts because a
// byte promotes to int, where a top byte of 80h or more would not fit after a shift by 24. The
// caller makes sure that four bytes are there.
uint32_t be32(const std::vector<uint8_t> &b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Splits a PNG into its chunks, checking the signature, the lengths and each CRC on the way. It
// uses EXPECT rather than ASSERT because a gtest ASSERT cannot be used in a function that returns
// a value.
std::vector<Chunk> chunks_of(const std::vector<uint8_t> &png) {
    std::vector<Chunk> chunks;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(png.size() >= 8 && std::memcmp(png.data(), signature, 8) == 0);
    // Twelve bytes is the smallest chunk: length, type and CRC of four each, with no data.
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(png, at);
        EXPECT_LE(at + 12 + length, png.size());
        // EXPECT_LE only records the failure, so the loop has to stop here itself before it copies
        // data from past the end.
        if (at + 12 + length > png.size()) {
            break;
        }
        Chunk chunk{std::string(png.begin() + static_cast<long>(at) + 4,
                                png.begin() + static_cast<long>(at) + 8),
                    std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                         png.begin() + static_cast<long>(at + 8 + length))};
        // A chunk's CRC covers its type and data but not its length field, hence the start at + 4
        // and the size length + 4.
        EXPECT_EQ(be32(png, at + 8 + length), crc32(0, png.data() + at + 4, length + 4))
            << chunk.type << "'s CRC";
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

TEST(Png, IndexedPixelsFourBitsEachRowByRow) {
    // 3 x 2: an odd width, so each row ends in half a byte of padding.
    const std::vector<uint8_t> pixels = {1, 2, 3, 15, 0, 7};
    // Sixteen different entries, so that a wrong order or a lost entry shows. The last one is
    // checked below at both its ends.
    const std::vector<PngColour> palette = {
        {0, 0, 0},    {1, 2, 3},    {4, 5, 6},    {7, 8, 9},      {10, 11, 12}, {13, 14, 15},
        {16, 17, 18}, {19, 20, 21}, {22, 23, 24}, {25, 26, 27},   {28, 29, 30}, {31, 32, 33},
        {34, 35, 36}, {37, 38, 39}, {40, 41, 42}, {255, 254, 253}};
    const std::vector<Chunk> chunks = chunks_of(png_encode_indexed(3, 2, pixels, palette));
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width 3 and height 2 as 32-bit numbers, then bit depth 4 and colour type 3 (palette), then
    // zeros for compression, filter and interlace.
    EXPECT_EQ(chunks[0].data, (std::vector<uint8_t>{0, 0, 0, 3, 0, 0, 0, 2, 4, 3, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "PLTE");
    ASSERT_EQ(chunks[1].data.size(), 48u);
    // Entry 15 starts at byte 15 * 3 = 45, so bytes 45 and 47 are its red and blue.
    EXPECT_EQ(chunks[1].data[45], 255);
    EXPECT_EQ(chunks[1].data[47], 253);
    EXPECT_EQ(chunks[2].type, "IDAT");
    EXPECT_EQ(chunks[3].type, "IEND");
    EXPECT_TRUE(chunks[3].data.empty());
    std::vector<uint8_t> raw(64);
    // In and out: uncompress takes the room in raw from it and leaves the number of bytes
    // unpacked, to which raw is then cut.
    uLongf size = static_cast<uLongf>(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &size, chunks[2].data.data(),
                         static_cast<uLong>(chunks[2].data.size())),
              Z_OK);
    raw.resize(size);
    // Each row is a filter byte 0 and then the pixels, the left one in the high half: 1, 2, 3
    // become 12h 30h, and 15, 0, 7 become F0h 70h.
    EXPECT_EQ(raw, (std::vector<uint8_t>{0, 0x12, 0x30, 0, 0xF0, 0x70}));
}
#endif

// ---- PSF fonts ----

// A PSF 1 font of 256 8x2 glyphs: glyph g's rows are g and 255 - g. Its Unicode table
// gives glyph 'A' to U+0041, glyph 1 to U+263A (and a sequence that must be skipped) and
// glyph 0xC4 to U+2500.
std::vector<uint8_t> psf1_font(bool with_table) {
    // The PSF 1 header: two magic bytes, the mode, whose bit 02h announces a Unicode table, and
    // the bytes per glyph, which is also the height as rows are one byte wide.
    std::vector<uint8_t> f = {0x36, 0x04, static_cast<uint8_t>(with_table ? 0x02 : 0x00), 2};
    for (int g = 0; g < 256; ++g) {
        f.push_back(static_cast<uint8_t>(g));
        f.push_back(static_cast<uint8_t>(255 - g));
    }
    if (with_table) {
        for (int g = 0; g < 256; ++g) {
            // Table entries are 16 bits, low byte first.
            auto u16 = [&](uint32_t v) {
                f.push_back(static_cast<uint8_t>(v));
                f.push_back(static_cast<uint8_t>(v >> 8));
            };
            if (g == 'A') {
                u16(0x41);
            } else if (g == 1) {
                u16(0xFFFE); // a sequence: U+0041 U+0301 is no single character
                u16(0x42);
                u16(0x301);
                u16(0xFFFF);
                // The sequence has written its own FFFFh. A second one would count as the list of
                // glyph 2 and move each later character on by one glyph.
                continue;
            } else if (g == 2) {
                u16(0x263A);
            } else if (g == 0xC4) {
                u16(0x2500);
            } else if (g == ' ') {
                // The drawing tests need this one: cells left blank in a snapshot are spaces and
                // must have a glyph too.
                u16(0x20);
            }
            // Ends the glyph's list. It is written for glyphs without characters as well, since
            // only the position in the table tells which glyph a list belongs to.
            u16(0xFFFF);
        }
    }
    return f;
}

// A PSF 2 font of 3 glyphs, 10 x 3 (two bytes a row), with a UTF-8 table.
std::vector<uint8_t> psf2_font() {
    // Eight little-endian 32-bit fields: magic, version 0, header size 32, flags 1 (has a table),
    // 3 glyphs, 6 bytes per glyph, height 3, width 10.
    std::vector<uint8_t> f = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 1,  0, 0, 0,
                              3,    0,    0,    0,    6, 0, 0, 0, 3,  0, 0, 0, 10, 0, 0, 0};
    for (int g = 0; g < 3; ++g) {
        for (int r = 0; r < 3; ++r) {
            // Glyph g has dot g set in each row; the second byte's 40h is dot 9, the last of the
            // ten.
            f.push_back(static_cast<uint8_t>(0x80 >> g));
            f.push_back(0x40);
        }
    }
    // FFh ends a glyph's list and FEh starts a sequence, here "xy" for glyph 1. The "b" stands in
    // a literal of its own because "\x97b" would be read as a single hex escape.
    const std::string table = std::string("a") + "\xFF" + "\xE2\x94\x80" + "\xFE" + "xy" + "\xFF" +
                              "\xC3\x97" + "b" + "\xFF";
    f.insert(f.end(), table.begin(), table.end());
    return f;
}

TEST(PsfFont, Version1GlyphsAndUnicodeTable) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(psf_parse(psf1_font(true), font, error)) << error;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 2);
    ASSERT_EQ(font.glyphs.size(), 256u);
    EXPECT_EQ(font.glyph_of.at(0x41), 'A');
    EXPECT_EQ(font.glyph_of.at(0x263A), 2);
    EXPECT_EQ(font.glyph_of.at(0x2500), 0xC4);
    EXPECT_EQ(font.glyph_of.count(0x42), 0u) << "a sequence's character is no glyph's own";
    // 'A' is 0x41 = 01000001 on its first row.
    EXPECT_FALSE(font.pixel('A', 0, 0));
    EXPECT_TRUE(font.pixel('A', 1, 0));
    EXPECT_TRUE(font.pixel('A', 7, 0));
    // The second row is 255 - 41h = BEh, 10111110, so dot 1 is off.
    EXPECT_FALSE(font.pixel('A', 1, 1));
}

TEST(PsfFont, Version2GlyphsAndUtf8Table) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(psf_parse(psf2_font(), font, error)) << error;
    EXPECT_EQ(font.width, 10);
    EXPECT_EQ(font.height, 3);
    EXPECT_EQ(font.row_bytes, 2);
    EXPECT_EQ(font.glyph_of.at('a'), 0);
    EXPECT_EQ(font.glyph_of.at(0x2500), 1);
    EXPECT_EQ(font.glyph_of.at(0xD7), 2);
    // One glyph may serve several characters: U+00D7 and b share glyph 2.
    EXPECT_EQ(font.glyph_of.at('b'), 2);
    EXPECT_EQ(font.glyph_of.count('x'), 0u);
    EXPECT_TRUE(font.pixel(1, 1, 2));
    EXPECT_FALSE(font.pixel(1, 0, 2));
    // Dot 9 lies in the row's second byte, so this fails if rows are taken as one byte wide.
    EXPECT_TRUE(font.pixel(1, 9, 0));
}

struct BadFont {
    const char *what;
    std::vector<uint8_t> bytes;
    const char *error;
};

// Takes its own copy, so the caller's bytes stay whole. n has to be below the size, or resize
// would add zeros instead of cutting.
std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}

TEST(PsfFont, RefusesWhatIsNoUsableFont) {
    // The cuts are aimed at one part each. 300 is below the 4 + 512 bytes of header and glyphs; 10
    // bytes more than those end the table after the lists of glyphs 0 and 1; 32 + 18 + 2 keeps
    // only the list of glyph 0 in the version 2 font.
    const BadFont cases[] = {
        {"not a font", bytes_of("hello, world, this is text"), "not a PSF font"},
        {"no Unicode table", psf1_font(false), "no Unicode table"},
        {"glyphs cut short", cut(psf1_font(true), 300), "ends inside its glyphs"},
        {"table cut short", cut(psf1_font(true), 4 + 512 + 10), "Unicode table ends early"},
        {"version 2 table cut short", cut(psf2_font(), 32 + 18 + 2), "Unicode table ends early"},
        {"glyphs of no height", {0x36, 0x04, 0x02, 0}, "no height"},
    };
    for (const BadFont &c : cases) {
        PsfFont font;
        std::string error;
        EXPECT_FALSE(psf_parse(c.bytes, font, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// ---- snapshots and the drawing ----

std::string attributes_row(const std::string &first, char fill = '7') {
    std::string row = first;
    while (row.size() < 160) {
        row += row.size() % 2 == 0 ? '0' : fill;
    }
    return row;
}

// Three characters in row 1 and an empty row 2, with the cursor given as column, row from 1. The
// final header after it checks that reading stops at the end of the first snapshot.
std::string two_row_snapshot() {
    return "== snapshot 1 rows 2 cursor 3,2\n"
           "A\xE2\x94\x80\xE2\x98\xBA\n"
           "\n"
           "-- attributes\n" +
           attributes_row("1f4e07") + "\n" + attributes_row("") + "\n" +
           "== final rows 25 cursor 1,1\n";
}

TEST(Snapshot, TheFirstSnapshotCellByCell) {
    Screen screen;
    std::string error;
    ASSERT_TRUE(screen_parse(two_row_snapshot(), screen, error)) << error;
    EXPECT_EQ(screen.rows, 2);
    EXPECT_EQ(screen.cursor_x, 3);
    EXPECT_EQ(screen.cursor_y, 2);
    ASSERT_EQ(screen.cells.size(), 160u);
    EXPECT_EQ(screen.cells[0].character, 0x41u);
    EXPECT_EQ(screen.cells[1].character, 0x2500u);
    EXPECT_EQ(screen.cells[2].character, 0x263Au);
    EXPECT_EQ(screen.cells[3].character, 0x20u) << "a cut trailing blank";
    // Cells run row after row, so index 80 is the first cell of row 2, whose text line is empty.
    EXPECT_EQ(screen.cells[80].character, 0x20u);
    // The high hex digit is the background and the low one the foreground.
    EXPECT_EQ(screen.cells[0].attribute, 0x1F);
    EXPECT_EQ(screen.cells[1].attribute, 0x4E);
    EXPECT_EQ(screen.cells[2].attribute, 0x07);
}

TEST(Snapshot, RefusesABrokenOne) {
    // A full valid row, so that a case fails for the fault it names and not for its attributes.
    const std::string good_attributes = attributes_row("") + "\n";
    const struct {
        const char *what;
        std::string text;
        const char *error;
    } cases[] = {
        {"empty", "", "empty"},
        {"a final one first", "== final rows 1 cursor 1,1\nA\n-- attributes\n" + good_attributes,
         "no snapshot header"},
        {"no rows", "== snapshot 1 rows 0 cursor 1,1\n-- attributes\n", "0 rows"},
        {"a row of 81 characters",
         "== snapshot 1 rows 1 cursor 1,1\n" + std::string(81, 'x') + "\n-- attributes\n" +
             good_attributes,
         "text row 1"},
        {"broken UTF-8",
         "== snapshot 1 rows 1 cursor 1,1\n\xE2\x94\n-- attributes\n" + good_attributes,
         "text row 1"},
        {"no attributes line", "== snapshot 1 rows 1 cursor 1,1\nA\n" + good_attributes,
         "-- attributes"},
        {"a short attribute row", "== snapshot 1 rows 1 cursor 1,1\nA\n-- attributes\n0707\n",
         "attribute row 1"},
        {"a non-hex attribute",
         "== snapshot 1 rows 1 cursor 1,1\nA\n-- attributes\n" + attributes_row("0g") + "\n",
         "non-hex"},
    };
    for (const auto &c : cases) {
        Screen screen;
        std::string error;
        EXPECT_FALSE(screen_parse(c.text, screen, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ScreenDraw, CellsInTheirColoursNineDotsWide) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(psf_parse(psf1_font(true), font, error)) << error;
    Screen screen;
    // A on blue in bright white, ─ on red in yellow, ☺ grey on black.
    ASSERT_TRUE(screen_parse(two_row_snapshot(), screen, error)) << error;
    Picture picture;
    ASSERT_TRUE(screen_draw(screen, font, picture, error)) << error;
    // 80 columns of 9 dots; the height is 2 rows of the font's 2 lines.
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 4);
    auto at = [&](int x, int y) {
        return picture.pixels[static_cast<size_t>(y * picture.width + x)];
    };
    // 'A', 01000001 then 10111110: foreground 0xF, background 1.
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(1, 0), 15);
    EXPECT_EQ(at(7, 0), 15);
    EXPECT_EQ(at(8, 0), 1) << "the ninth dot of a letter is background";
    EXPECT_EQ(at(0, 1), 15);
    // ─ (C4h, 11000100 then 00111011): a line character, so its ninth dot repeats the eighth.
    EXPECT_EQ(at(9 + 0, 0), 14);
    EXPECT_EQ(at(9 + 8, 0), 4);
    EXPECT_EQ(at(9 + 7, 1), 14);
    EXPECT_EQ(at(9 + 8, 1), 14);
    // ☺ (glyph 2: 00000010 then 11111101), grey on black.
    EXPECT_EQ(at(18 + 6, 0), 7);
    EXPECT_EQ(at(18 + 7, 0), 0);
    // The cursor, column 3 of row 2: an underline over the cell's last two lines (here,
    // all of them), eight dots wide, in the cell's foreground.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(at(18 + x, 2), 7) << x;
        EXPECT_EQ(at(18 + x, 3), 7) << x;
    }
    // The ninth dot stays background under the cursor.
    EXPECT_EQ(at(18 + 8, 3), 0);
    EXPECT_EQ(at(9 + 2, 3), 0) << "no cursor beside it";
}

TEST(ScreenDraw, RefusesACharacterTheFontLacks) {
    PsfFont font;
    std::string error;
    ASSERT_TRUE(psf_parse(psf1_font(true), font, error)) << error;
    Screen screen;
    // The two blanks have a glyph in this font, so the first character refused is the one in
    // column 3, the place the message must name counting from 1.
    ASSERT_TRUE(screen_parse("== snapshot 1 rows 1 cursor 1,1\n  \xC3\x97\n-- attributes\n" +
                                 attributes_row("") + "\n",
                             screen, error))
        << error;
    Picture picture;
    EXPECT_FALSE(screen_draw(screen, font, picture, error));
    EXPECT_NE(error.find("U+00D7 (row 1, column 3)"), std::string::npos) << error;
}

// The CGA's rule for its 16 colours, which the VGA's default palette keeps: each of red,
// green and blue two thirds on when its bit is set, a third more for the bright ones,
// and brown (6) with its green halved rather than dark yellow.
TEST(ScreenDraw, ThePcPaletteIsTheCgaColours) {
    const std::vector<PngColour> &palette = pc_palette();
    ASSERT_EQ(palette.size(), 16u);
    for (unsigned colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        // Bits 2, 1 and 0 are red, green and blue, and bit 3 brightens all three. Colour 12 (1100)
        // gives red AAh + 55h = FFh, with green and blue at 55h.
        const auto level = [colour](unsigned bit) {
            return static_cast<int>(((colour >> bit) & 1) * 0xAA + (colour >> 3) * 0x55);
        };
        EXPECT_EQ(palette[colour].red, level(2));
        // The rule would give colour 6 a green of AAh; brown has 55h.
        EXPECT_EQ(palette[colour].green, colour == 6 ? 0x55 : level(1));
        EXPECT_EQ(palette[colour].blue, level(0));
    }
}

} // namespace
