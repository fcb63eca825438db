// The console device seam. The console operations are written once over a grid of
// 80-column text cells, each a character byte and an attribute byte as PC text memory
// holds them (cell = character | attribute << 8; attribute: low nibble foreground,
// high nibble background). A device supplies only where the grid lives and how it is
// shown, the text modes, where the cursor is shown, and where keys come from.
#pragma once
#include <stdint.h>

enum { CONSOLE_COLUMNS = 80, CONSOLE_MAX_ROWS = 50 };

struct ConsoleStart {
    uint8_t rows;      // rows of the mode in force when the program starts
    uint8_t x, y;      // cursor, from 1
    uint8_t attribute; // attribute of the cell under the cursor
};

struct ConsoleDevice {
    void (*start)(ConsoleStart *state);
    // Selects a text mode of 25 or 50 rows; every cell becomes a blank with attribute 07.
    void (*select_rows)(uint8_t rows);
    uint16_t (*read_cell)(uint16_t offset);
    void (*write_cell)(uint16_t offset, uint16_t cell);
    // The characters of text up to the first below ' ' (its NUL or a control) into the
    // cells from offset in attribute; the console gives only runs that fit in the row.
    // Most text is drawn so, a call a run rather than a cell.
    void (*write_text)(uint16_t offset, const char *text, uint8_t attribute);
    // count cells from offset made cell; the clears' one operation.
    void (*fill)(uint16_t offset, uint16_t count, uint16_t cell);
    // The attributes of count cells from offset made attribute, their characters kept: a
    // colour change without a redraw.
    void (*paint)(uint16_t offset, uint16_t count, uint8_t attribute);
    void (*place_cursor)(uint8_t x, uint8_t y);
    // Waits for one key code, 0-255; a key without a character gives 0, then its scan code.
    // A code above 255 says the run must end at this wait (one of ConsoleEnd).
    uint16_t (*get_key)();
};

// The codes above 255 that get_key gives when the run must end instead of taking a key.
enum ConsoleEnd : uint16_t {
    // A signal or a lost terminal: the editor unwinds as on ESC and the chip is written
    // back as after ESC.
    CONSOLE_END_RUN = 0x100,
    // A key script used up: the run stops where it is, nothing more reaches the chip.
    CONSOLE_END_SCRIPT_USED_UP = 0x101,
};
