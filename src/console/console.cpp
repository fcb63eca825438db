#include "console/console.h"

#include <stdarg.h>

#include "console/pc_keys.h"

ConsoleState console;

namespace {

uint16_t cell_offset(uint8_t x, uint8_t y) {
    return static_cast<uint16_t>((y - 1) * CONSOLE_COLUMNS + (x - 1));
}

// Out of line: the drawing operations share one copy of the arithmetic.
uint16_t cursor_offset() {
    return cell_offset(console.x, console.y);
}

// count cells from offset blanked in the current colour: every clear's one operation.
void blank_cells(uint16_t offset, uint16_t count) {
    console.device->fill(offset, count, static_cast<uint16_t>(' ' | (console.attribute << 8)));
}

void scroll_up() {
    const uint16_t last_row = cell_offset(1, console.rows);
    for (uint16_t offset = 0; offset < last_row; ++offset) {
        console.device->write_cell(offset, console.device->read_cell(offset + CONSOLE_COLUMNS));
    }
    blank_cells(last_row, CONSOLE_COLUMNS);
}

void line_feed() {
    if (console.y < console.rows) {
        ++console.y;
    } else {
        scroll_up();
    }
}

// Writes one character as a glyph at the cursor and moves the cursor on.
void put_glyph(char c) {
    console.device->write_cell(
        cursor_offset(), static_cast<uint16_t>(static_cast<uint8_t>(c) | (console.attribute << 8)));
    if (console.x < CONSOLE_COLUMNS) {
        ++console.x;
    } else {
        console.x = 1;
        line_feed();
    }
}

// "\r" returns to column 1 and "\n" moves one row down; neither implies the other.
// Printable characters, nearly all that is printed, are tested for first.
void put_char(void *, char c) {
    if (static_cast<uint8_t>(c) >= ' ') {
        put_glyph(c);
        return;
    }
    switch (c) {
    case '\r':
        console.x = 1;
        break;
    case '\n':
        line_feed();
        break;
    case '\b':
        if (console.x > 1) {
            --console.x;
        }
        break;
    default:
        put_glyph(c);
        break;
    }
}

// The length glyphs at text, which end at a control character or the NUL (the device
// writes up to the first of those), at the cursor; the cursor after them.
void write_run(const char *text, uint8_t length) {
    console.device->write_text(cursor_offset(), text, console.attribute);
    console.x = static_cast<uint8_t>(console.x + length);
}

// console_print's conversions: the flag '0', a field width, the length 'l', and u x s %;
// any other prints as it stands.
void print_formatted(const char *format, va_list args) {
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            put_char(nullptr, *p);
            continue;
        }
        ++p;
        char pad = ' ';
        if (*p == '0') {
            pad = '0';
            ++p;
        }
        unsigned width = 0;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        const bool is_long = *p == 'l';
        if (is_long) {
            ++p;
        }
        char digits[24]; // a number's digits, filled from the end
        const char *text;
        unsigned length = 0;
        switch (*p) {
        case 'u':
        case 'x': {
            unsigned long value =
                is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
            const unsigned base = *p == 'u' ? 10 : 16;
            char *first = digits + sizeof digits;
            do {
                *--first = "0123456789abcdef"[value % base];
                value /= base;
                ++length;
            } while (value != 0);
            text = first;
            break;
        }
        case 's':
            text = va_arg(args, const char *);
            if (text == nullptr) {
                text = "(null)";
            }
            if (width == 0) {
                // Nothing to pad: the text goes out as it is read, unmeasured.
                while (*text != '\0') {
                    put_char(nullptr, *text++);
                }
                continue;
            }
            while (text[length] != '\0') {
                ++length;
            }
            pad = ' ';
            break;
        case '%':
            put_char(nullptr, '%');
            continue;
        case '\0':
            return;
        default:
            put_char(nullptr, '%');
            put_char(nullptr, *p);
            continue;
        }
        for (; width > length; --width) {
            put_char(nullptr, pad);
        }
        while (length-- > 0) {
            put_char(nullptr, *text++);
        }
    }
}

} // namespace

void console_open(const ConsoleDevice *device) {
    ConsoleStart start;
    device->start(&start);
    console.device = device;
    console.rows = start.rows;
    console.x = start.x;
    console.y = start.y;
    // Without the blink bit; light grey on black where the cell's colours are the same
    // (00h, 11h, ... 77h, the multiples of 17), in which the editor could not be read.
    uint8_t normal = static_cast<uint8_t>(start.attribute & 0x7F);
    if (normal % 17 == 0) {
        normal = 0x07;
    }
    console.normal_color = normal;
    console.attribute = console.normal_color;
}

void console_set_mode(uint8_t mode) {
    console.rows = mode == CONSOLE_MODE_80X50 ? 50 : 25;
    console.device->select_rows(console.rows);
    console.attribute = console.normal_color;
    console.x = 1;
    console.y = 1;
}

void console_clear() {
    blank_cells(0, static_cast<uint16_t>(console.rows * CONSOLE_COLUMNS));
    console.x = 1;
    console.y = 1;
}

void console_clear_eol() {
    const uint16_t from = cursor_offset();
    blank_cells(from, static_cast<uint16_t>(console.y * CONSOLE_COLUMNS - from));
}

void console_blank(uint8_t count) {
    blank_cells(cursor_offset(), count);
    console.x = static_cast<uint8_t>(console.x + count);
}

void console_paint(uint8_t count) {
    console.device->paint(cursor_offset(), count, console.attribute);
}

void console_goto(uint8_t x, uint8_t y) {
    if (x < 1 || x > CONSOLE_COLUMNS || y < 1 || y > console.rows) {
        return;
    }
    console.x = x;
    console.y = y;
}

void console_set_color(uint8_t color) {
    const uint8_t normal = console.normal_color;
    uint8_t attribute = normal;
    if (color == 15) {
        const uint8_t foreground = (normal & 0x0F) == 15 ? 14 : 15;
        attribute = static_cast<uint8_t>((normal & 0xF0) | foreground);
    }
    console.attribute = attribute;
}

void console_print(const char *format, ...) {
    va_list args;
    va_start(args, format);
    print_formatted(format, args);
    va_end(args);
}

// Runs of glyphs that end short of the row's last column, nearly all text, go to the
// device a run at a time, each control after one through put_char; text that meets the
// last column (and wraps there) goes a character at a time from there.
void console_write(const char *text) {
    for (;;) {
        uint8_t length = 0;
        while (static_cast<uint8_t>(text[length]) >= ' ' && console.x + length < CONSOLE_COLUMNS) {
            ++length;
        }
        if (static_cast<uint8_t>(text[length]) >= ' ') {
            break;
        }
        if (length != 0) {
            write_run(text, length);
            text += length;
        }
        if (*text == '\0') {
            return;
        }
        put_char(nullptr, *text++);
    }
    for (char c; (c = *text++) != '\0';) {
        put_char(nullptr, c);
    }
}

void console_write_number(uint16_t value, uint8_t width) {
    char digits[6]; // filled from the end: width is at most 5
    digits[width] = '\0';
    for (uint8_t at = width; at-- != 0; value = static_cast<uint16_t>(value / 10)) {
        digits[at] = static_cast<char>('0' + value % 10);
    }
    write_run(digits, width);
}

const char console_hex_lower[17] = "0123456789abcdef";
const char console_hex_upper[17] = "0123456789ABCDEF";

void console_hex_text(uint16_t value, const char *digits, char *text) {
    text[0] = digits[value >> 12];
    text[1] = digits[value >> 8 & 0xF];
    text[2] = digits[value >> 4 & 0xF];
    text[3] = digits[value & 0xF];
    text[4] = '\0';
}

void console_put(uint8_t x, uint8_t y, const char *text) {
    console.device->write_text(cell_offset(x, y), text, console.attribute);
}

void console_show_cursor() {
    console.device->place_cursor(console.x, console.y);
}

uint16_t console_get_key() {
    console_show_cursor();
    return console.device->get_key();
}

uint16_t console_read_line(uint8_t limit, char *text) {
    uint8_t count = 0;
    uint16_t key;
    for (;;) {
        key = console_get_key();
        if (key == PC_KEY_EXTENDED) {
            // Of the keys without a character only Left edits the line.
            key = console_get_key();
            if (key == SCAN_LEFT) {
                key = PC_KEY_BACKSPACE;
            } else if (key <= 0xFF) {
                continue;
            }
        }
        if (key == PC_KEY_ENTER || key > 0xFF) {
            break;
        }
        if (key == PC_KEY_BACKSPACE) {
            if (count > 0) {
                --count;
                console_write("\b \b");
            }
            continue;
        }
        if (count + 1 < limit) {
            text[count++] = static_cast<char>(key);
            // Typed characters are shown as glyphs, never acted on as controls.
            put_glyph(static_cast<char>(key));
        }
    }
    text[count] = '\0';
    return key;
}
