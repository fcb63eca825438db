// The console operations over an in-memory device: a cell grid, a key list and the
// cursor the device was last told to show.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iomanip>
#include <string>
#include <vector>

#include "console/console.h"

namespace {

struct FakeScreen {
    ConsoleStart start;
    uint16_t cells[CONSOLE_COLUMNS * CONSOLE_MAX_ROWS];
    std::vector<uint8_t> selected_rows;
    uint8_t cursor_x, cursor_y;
    std::deque<uint16_t> keys;
};

FakeScreen screen;

void fake_start(ConsoleStart *state) {
    *state = screen.start;
}

void fake_select_rows(uint8_t rows) {
    screen.selected_rows.push_back(rows);
    for (uint16_t &cell : screen.cells) {
        cell = 0x0720;
    }
}

uint16_t fake_read_cell(uint16_t offset) {
    EXPECT_LT(offset, CONSOLE_COLUMNS * CONSOLE_MAX_ROWS);
    return screen.cells[offset];
}

void fake_write_cell(uint16_t offset, uint16_t cell) {
    EXPECT_LT(offset, CONSOLE_COLUMNS * CONSOLE_MAX_ROWS);
    screen.cells[offset] = cell;
}

void fake_write_text(uint16_t offset, const char *text, uint8_t attribute) {
    for (; static_cast<uint8_t>(*text) >= ' '; ++text) {
        fake_write_cell(offset++,
                        static_cast<uint16_t>(static_cast<uint8_t>(*text) | attribute << 8));
        EXPECT_NE(offset % CONSOLE_COLUMNS, 0) << "a run reached the row's last column";
    }
}

void fake_fill(uint16_t offset, uint16_t count, uint16_t cell) {
    for (uint16_t i = 0; i < count; ++i) {
        fake_write_cell(static_cast<uint16_t>(offset + i), cell);
    }
}

void fake_paint(uint16_t offset, uint16_t count, uint8_t attribute) {
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t at = static_cast<uint16_t>(offset + i);
        fake_write_cell(at, static_cast<uint16_t>((fake_read_cell(at) & 0xFF) | attribute << 8));
    }
}

void fake_place_cursor(uint8_t x, uint8_t y) {
    screen.cursor_x = x;
    screen.cursor_y = y;
}

uint16_t fake_get_key() {
    if (screen.keys.empty()) {
        ADD_FAILURE() << "a key was awaited after the last one";
        return 13;
    }
    const uint16_t key = screen.keys.front();
    screen.keys.pop_front();
    return key;
}

const ConsoleDevice fake_device = {fake_start,      fake_select_rows,  fake_read_cell,
                                   fake_write_cell, fake_write_text,   fake_fill,
                                   fake_paint,      fake_place_cursor, fake_get_key};

// A device in 25 rows whose every cell holds a marker '.', attribute 0x2A, and whose
// cursor stands on a cell of the given attribute; the console then opened over it.
void open_console(uint8_t attribute_under_cursor) {
    screen = FakeScreen();
    screen.start = {25, 5, 7, attribute_under_cursor};
    for (uint16_t &cell : screen.cells) {
        cell = 0x2A2E;
    }
    console_open(&fake_device);
}

uint16_t cell(uint8_t x, uint8_t y) {
    return screen.cells[(y - 1) * CONSOLE_COLUMNS + (x - 1)];
}

// The characters of a row from column x on, count of them.
std::string text_at(uint8_t x, uint8_t y, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += static_cast<char>(cell(static_cast<uint8_t>(x + i), y) & 0xFF);
    }
    return text;
}

// The console's cursor; the device is told only when it is shown.
void expect_cursor(uint8_t x, uint8_t y) {
    EXPECT_EQ(console.x, x);
    EXPECT_EQ(console.y, y);
}

void expect_shown_cursor(uint8_t x, uint8_t y) {
    EXPECT_EQ(screen.cursor_x, x);
    EXPECT_EQ(screen.cursor_y, y);
}

// Plain text leaves the screen and the cursor as printing it a character at a time does:
// runs of glyphs through the device's text operation, controls, the last column's wrap
// and the scroll at the last row through the character path.
TEST(Console, WriteShowsWhatPrintingEachCharacterShows) {
    const struct {
        uint8_t x, y;
        const char *text;
    } cases[] = {
        {5, 3, "Chorus: Hall 2"},
        {5, 3, ""},
        {1, 1, "ab\r\ncd\n\bef"},
        {75, 3, "0123456789"},      // meets the last column, wraps on
        {79, 3, "ab\r\nc"},         // the run stops one short of it
        {80, 3, "x"},               // at it
        {75, 25, "0123456789\r\n"}, // the wrap and the line end at the last row scroll
        {1, 2, "\x01\x7f\xb0"},     // a control without a meaning is a glyph
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        open_console(0x17);
        console_goto(c.x, c.y);
        console_print("%s", c.text);
        FakeScreen printed = screen;
        const uint8_t printed_x = console.x, printed_y = console.y;

        open_console(0x17);
        console_goto(c.x, c.y);
        console_write(c.text);
        EXPECT_EQ(std::memcmp(screen.cells, printed.cells, sizeof screen.cells), 0);
        expect_cursor(printed_x, printed_y);
    }
}

// The fields: decimal numbers and hex texts as printf writes them, each drawn as one run
// in the current colour; a number moves the cursor past it, a field put leaves it.
TEST(Console, NumbersAndHexFieldsReadAsPrintfWritesThem) {
    const struct {
        uint16_t value;
        uint8_t width;
    } numbers[] = {{0, 3}, {128, 3}, {53248, 5}, {7, 5}, {65535, 5}, {1234, 3}};
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.value);
        open_console(0x17);
        console_goto(10, 4);
        console_write_number(n.value, n.width);
        // Five digits hold any 16-bit value; the field is the last width of them.
        char expected[8];
        std::snprintf(expected, sizeof expected, "%05u", unsigned{n.value});
        const std::string last(expected + std::strlen(expected) - n.width);
        EXPECT_EQ(text_at(10, 4, n.width), last);
        EXPECT_EQ(cell(10, 4) >> 8, 0x17);
        expect_cursor(static_cast<uint8_t>(10 + n.width), 4);
    }
    for (const uint16_t value : {0x0000, 0x001f, 0x3409, 0xabcd, 0xffff}) {
        SCOPED_TRACE(value);
        char lower[5], upper[5], expected[5];
        console_hex_text(value, console_hex_lower, lower);
        console_hex_text(value, console_hex_upper, upper);
        std::snprintf(expected, sizeof expected, "%04x", unsigned{value});
        EXPECT_STREQ(lower, expected);
        std::snprintf(expected, sizeof expected, "%04X", unsigned{value});
        EXPECT_STREQ(upper, expected);

        open_console(0x1E);
        console_goto(3, 3);
        console_put(24, 7, lower);
        EXPECT_EQ(text_at(23, 7, 6), "." + std::string(lower) + ".");
        EXPECT_EQ(cell(24, 7) >> 8, 0x1E);
        EXPECT_EQ(cell(28, 7) >> 8, 0x2A);
        expect_cursor(3, 3);
    }
}

TEST(Console, ModeGivesTheNormalColourAndHome) {
    // Blinking on under the cursor: the normal colour is the same without it.
    open_console(0x9E);
    console_set_color(15);
    console_set_mode(CONSOLE_MODE_80X50);
    EXPECT_EQ(screen.selected_rows, std::vector<uint8_t>{50});
    EXPECT_EQ(console.attribute, 0x1E);
    expect_cursor(1, 1);
    console_goto(1, 50);
    expect_cursor(1, 50);

    console_set_mode(CONSOLE_MODE_80X25);
    EXPECT_EQ(screen.selected_rows, (std::vector<uint8_t>{50, 25}));
    EXPECT_EQ(console.attribute, 0x1E);
    expect_cursor(1, 1);
}

// Light grey is the normal colour itself and white the normal colour made bright, from
// any colour current: a rule read off the current attribute would turn 1e into 1f and
// back on every second highlight, or keep a bright foreground for light grey.
TEST(Console, LightGreyAndWhiteReadOnTheNormalColour) {
    const struct {
        uint8_t under_cursor, light_grey, white;
    } cases[] = {
        {0x07, 0x07, 0x0F}, {0x17, 0x17, 0x1F}, {0x70, 0x70, 0x7F}, {0x0A, 0x0A, 0x0F},
        {0x1E, 0x1E, 0x1F}, {0x0F, 0x0F, 0x0E}, {0x1F, 0x1F, 0x1E}, {0x8F, 0x0F, 0x0E},
        {0xF0, 0x70, 0x7F}, {0x4E, 0x4E, 0x4F}, {0x00, 0x07, 0x0F}, {0x33, 0x07, 0x0F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << std::setfill('0') << std::setw(2) << int{c.under_cursor});
        open_console(c.under_cursor);
        console_set_mode(CONSOLE_MODE_80X50);
        EXPECT_EQ(console.attribute, c.light_grey) << "the mode's colour";
        for (int round = 0; round < 2; ++round) {
            console_set_color(15);
            EXPECT_EQ(console.attribute, c.white);
            console_set_color(15);
            EXPECT_EQ(console.attribute, c.white) << "white twice";
            console_set_color(7);
            EXPECT_EQ(console.attribute, c.light_grey);
            console_set_color(7);
            EXPECT_EQ(console.attribute, c.light_grey) << "light grey twice";
        }
    }
}

namespace {

// The formats come from tables, so they are not literals here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

template <typename... Args> std::string host(const char *format, Args... args) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, format, args...);
    EXPECT_GE(length, 0);
    EXPECT_LT(static_cast<size_t>(length), sizeof text);
    return text;
}

// What console_print shows from column 1 of row 1 to the cursor, on one row.
template <typename... Args> std::string printed(const char *format, Args... args) {
    open_console(0x07);
    console_goto(1, 1);
    console_print(format, args...);
    EXPECT_EQ(console.y, 1);
    return text_at(1, 1, static_cast<size_t>(console.x - 1));
}

#pragma GCC diagnostic pop

// Every format of a list with every value of a list.
template <typename Value, size_t F, size_t V>
void expect_agreement(const char *const (&formats)[F], const Value (&values)[V]) {
    for (const char *format : formats) {
        for (const Value value : values) {
            SCOPED_TRACE(testing::Message() << '"' << format << "\" with " << value);
            EXPECT_EQ(printed(format, value), host(format, value));
        }
    }
}

} // namespace

TEST(Console, PrintAgreesWithSnprintf) {
    const char *const unsigned_formats[] = {"%04x", "%x",  "%4x",   "%08x",
                                            "%u",   "%3u", "%010u", "[%04x]"};
    const unsigned unsigned_values[] = {0, 0x1f, 0xb000, 0xffff, 7, 0x10000, UINT_MAX};
    expect_agreement(unsigned_formats, unsigned_values);

    const char *const long_formats[] = {"%03lu", "%05lu", "%lu",    "%lx",
                                        "%08lx", "%7lu|", "P%03lu "};
    const unsigned long long_values[] = {0, 7, 32, 128, 255, 53248, 65535, 4294967295UL};
    expect_agreement(long_formats, long_values);

    const char *const text_formats[] = {"%s", "[%s]", "%8s|", "%2s"};
    const char *const text_values[] = {"", "Chorus", "FX Processor updated!", "a\tb"};
    expect_agreement(text_formats, text_values);

    // Texts without a conversion print as they stand.
    for (const char *text : {"", "plain", "100%%", "%%%%", "a%%b"}) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        EXPECT_EQ(printed(text), host(text));
    }

    // Several conversions in one format take their arguments in order.
    EXPECT_EQ(printed("%s %04x %03lu%%", "Reverb", 0x1fu, 128UL),
              host("%s %04x %03lu%%", "Reverb", 0x1fu, 128UL));
    EXPECT_EQ(printed("%5u%lx%3s", 9u, 0xdeadbeefUL, "z"),
              host("%5u%lx%3s", 9u, 0xdeadbeefUL, "z"));

    // A conversion outside the subset is printed as it stands and takes no argument.
    EXPECT_EQ(printed("%d|%c|%X|%s", "text"), "%d|%c|%X|text");
    EXPECT_EQ(printed("%-4u"), "%-4u");
}

TEST(Console, PrintMovesTheCursorAndColourChangesOnlyTheForeground) {
    open_console(0x17);
    console_goto(10, 3);
    console_set_color(15);
    EXPECT_EQ(console.attribute, 0x1F);
    console_print("ab\ncd");
    // "\n" goes down in the same column, without a return.
    EXPECT_EQ(cell(10, 3), 0x1F61);
    EXPECT_EQ(cell(11, 3), 0x1F62);
    EXPECT_EQ(cell(12, 4), 0x1F63);
    EXPECT_EQ(cell(13, 4), 0x1F64);
    EXPECT_EQ(cell(10, 4), 0x2A2E);
    expect_cursor(14, 4);

    // "\r" returns to column 1 without going down.
    console_set_color(7);
    EXPECT_EQ(console.attribute, 0x17);
    console_print("\r%04x", 0xb00u);
    EXPECT_EQ(text_at(1, 4, 5), "0b00.");
    EXPECT_EQ(cell(1, 4) >> 8, 0x17);
    expect_cursor(5, 4);
    console_print("\r\n%03lu", 32UL);
    EXPECT_EQ(text_at(1, 5, 3), "032");
    expect_cursor(4, 5);

    // Drawing moves the console's cursor, not the device's, until it is shown.
    expect_shown_cursor(0, 0);
    console_show_cursor();
    expect_shown_cursor(4, 5);

    // Positions off the screen leave the cursor where it is.
    console_goto(80, 25);
    expect_cursor(80, 25);
    const uint8_t off_screen[][2] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {0, 0}, {255, 255}};
    for (const auto &position : off_screen) {
        console_goto(position[0], position[1]);
        expect_cursor(80, 25);
    }
}

TEST(Console, ClearingUsesTheCurrentColourWithItsBackground) {
    open_console(0x4E);
    console_set_color(15);

    console_goto(70, 5);
    console_clear_eol();
    expect_cursor(70, 5);
    EXPECT_EQ(cell(69, 5), 0x2A2E);
    for (uint8_t x = 70; x <= 80; ++x) {
        EXPECT_EQ(cell(x, 5), 0x4F20) << "column " << int(x);
    }
    EXPECT_EQ(cell(1, 6), 0x2A2E);

    console_goto(30, 9);
    console_clear();
    expect_cursor(1, 1);
    for (uint8_t y = 1; y <= 25; ++y) {
        for (uint8_t x = 1; x <= 80; ++x) {
            ASSERT_EQ(cell(x, y), 0x4F20) << "column " << int(x) << ", row " << int(y);
        }
    }
    EXPECT_EQ(cell(1, 26), 0x2A2E) << "beyond the 25 rows";
}

struct LineCase {
    const char *name;
    std::vector<uint8_t> keys; // the last is a key after Enter, which stays unread
    std::string text;
    std::string echo; // the six cells from the column where the line starts
    uint8_t end_x;
};

TEST(Console, ReadLineEditsAndLimitsTheLine) {
    const uint8_t enter = 13, backspace = 8, esc = 27, extended = 0, left = 0x4B;
    const LineCase cases[] = {
        {"a fifth character is dropped without echo",
         {'a', 'b', 'c', 'd', 'e', enter, 'z'},
         "abcd",
         "abcd..",
         24},
        {"backspace removes the last character and blanks it",
         {'a', 'b', backspace, 'c', enter, 'z'},
         "ac",
         "ac....",
         22},
        {"backspace and left on an empty line do nothing",
         {backspace, extended, left, 'x', enter, 'z'},
         "x",
         "x.....",
         21},
        {"left removes like backspace",
         {'1', 'f', 'f', extended, left, enter, 'z'},
         "1f",
         "1f ...",
         22},
        {"other extended keys are ignored with their second code",
         {'a', extended, 0x48, extended, 0x50, extended, 0x4D, 'b', enter, 'z'},
         "ab",
         "ab....",
         22},
        {"a full line takes characters again after a removal",
         {'a', 'b', 'c', 'd', 'e', backspace, 'x', 'y', enter, 'z'},
         "abcx",
         "abcx..",
         24},
        {"ESC is a character",
         {esc, 'a', enter, 'z'},
         "\x1b"
         "a",
         "\x1b"
         "a....",
         22},
        {"Enter alone gives an empty line", {enter, 'z'}, "", "......", 20},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        open_console(0x07);
        console_goto(20, 3);
        console_set_color(15);
        screen.keys.assign(c.keys.begin(), c.keys.end());
        char text[5];
        std::memset(text, '#', sizeof text);
        EXPECT_EQ(console_read_line(5, text), 13);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(text_at(20, 3, 6), c.echo);
        for (uint8_t x = 20; x < 20 + c.echo.size(); ++x) {
            if (c.echo[x - 20] != '.') {
                EXPECT_EQ(cell(x, 3) >> 8, 0x0F) << "echo colour at column " << int(x);
            }
        }
        expect_cursor(c.end_x, 3);
        EXPECT_EQ(screen.keys, std::deque<uint16_t>{'z'}) << "keys after Enter are left";
    }
}

// The end of the run stops the line where it is, as the first code of a key or as the
// second code of an extended key; the line's text stays readable.
TEST(Console, ReadLineStopsWhereTheRunEnds) {
    const uint16_t extended = 0;
    const std::vector<uint16_t> cases[] = {
        {'a', CONSOLE_END_RUN, 'z'},
        {'a', extended, CONSOLE_END_SCRIPT_USED_UP, 'z'},
    };
    for (const std::vector<uint16_t> &keys : cases) {
        open_console(0x07);
        console_goto(20, 3);
        screen.keys.assign(keys.begin(), keys.end());
        char text[5];
        EXPECT_EQ(console_read_line(5, text), keys[keys.size() - 2]);
        EXPECT_EQ(std::string(text), "a");
        EXPECT_EQ(text_at(20, 3, 2), "a.");
        EXPECT_EQ(screen.keys, std::deque<uint16_t>{'z'});
    }
}

} // namespace
