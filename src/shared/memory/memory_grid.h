// The cell grid in memory, for the devices that keep the screen themselves (headless,
// terminal, benchmark): blanking for a new mode, bounded cell access, the cursor, the
// start state, and the length of a row's text.
#pragma once
#include <stdint.h>

#include "console/console_device.h"

constexpr uint16_t MEMORY_GRID_CELLS = CONSOLE_COLUMNS * CONSOLE_MAX_ROWS;
constexpr uint16_t MEMORY_GRID_BLANK = ' ' | 0x07 << 8; // what a new text mode shows

struct MemoryGrid {
    uint16_t cells[MEMORY_GRID_CELLS];
    uint8_t rows;
    uint8_t cursor_x, cursor_y; // from 1
};

// rows rows of blanks in attribute, cursor at column 1, row 1.
void memory_grid_blank(MemoryGrid *grid, uint8_t rows, uint8_t attribute);
// Rows, cursor and the attribute under the cursor.
void memory_grid_start(const MemoryGrid *grid, ConsoleStart *state);
// Outside the grid a read gives a blank and a write is dropped.
uint16_t memory_grid_read(const MemoryGrid *grid, uint16_t offset);
void memory_grid_write(MemoryGrid *grid, uint16_t offset, uint16_t cell);
// The cells of offset .. offset + count that lie in the grid.
void memory_grid_fill(MemoryGrid *grid, uint16_t offset, uint16_t count, uint16_t cell);
void memory_grid_paint(MemoryGrid *grid, uint16_t offset, uint16_t count, uint8_t attribute);
void memory_grid_place_cursor(MemoryGrid *grid, uint8_t x, uint8_t y);
// The columns of row (from 0) up to its last character that is neither a blank nor NUL.
unsigned memory_grid_text_length(const MemoryGrid *grid, unsigned row);
