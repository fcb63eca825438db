// Text console operations: cursor, colour, formatted print, clearing, text modes,
// key wait and edited line input. The device is shown where the cursor is only at a key
// wait and by console_show_cursor: one placement, however much was drawn before it.
#pragma once
#include <stdint.h>

#include "console/console_device.h"

enum { CONSOLE_MODE_80X25 = 3, CONSOLE_MODE_80X50 = 64 };

struct ConsoleState {
    const ConsoleDevice *device;
    uint8_t rows;
    uint8_t x, y;         // cursor, from 1
    uint8_t attribute;    // current colour: foreground and background
    uint8_t normal_color; // found under the cursor at start, blinking off
};

extern ConsoleState console;

// Takes the device over and reads the normal colour from it.
void console_open(const ConsoleDevice *device);

void console_set_mode(uint8_t mode);
void console_clear();
void console_clear_eol();
// The next count cells from the cursor blanked in the current colour, the cursor after
// them; they must lie within the row.
void console_blank(uint8_t count);
// The next count cells from the cursor take the current colour; the cursor stays.
void console_paint(uint8_t count);
void console_goto(uint8_t x, uint8_t y);
// The colour of later output, as the PC palette's number read on the normal colour, so
// that every start colour stays legible and the selection stands out on each: 15 (white)
// gives the normal background with foreground 15, or 14 where the normal foreground is
// 15 already; 7 (light grey), as any other, the normal colour itself.
void console_set_color(uint8_t color);
// Text as printf writes it, for the conversions u, x, s and % with the flag '0', a field
// width and the length 'l'; any other conversion prints as it stands and takes no
// argument.
void console_print(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Plain text, as console_print would show it with no conversion in it.
void console_write(const char *text);
// The value's last width digits (at most 5) in decimal, zero-padded, as one run: they
// must end short of the row's last column.
void console_write_number(uint16_t value, uint8_t width);
// The value's four hex digits, in the digits given (console_hex_lower or
// console_hex_upper), into text (room for 5), ended by a NUL.
extern const char console_hex_lower[17]; // "0123456789abcdef"
extern const char console_hex_upper[17]; // "0123456789ABCDEF"
void console_hex_text(uint16_t value, const char *digits, char *text);
// Text of glyphs ended by a NUL at column x of row y in the current colour, one run that
// must lie within the row (it may reach the last column), as a field is drawn; the
// cursor stays.
void console_put(uint8_t x, uint8_t y, const char *text);
void console_show_cursor();
// A key code, or a ConsoleEnd code when the run must end.
uint16_t console_get_key();
// Reads at most limit - 1 characters into text (room for limit bytes), echoed at the
// cursor, until Enter or the end of the run; returns PC_KEY_ENTER or the ConsoleEnd code.
// The text is NUL-terminated either way.
uint16_t console_read_line(uint8_t limit, char *text);
