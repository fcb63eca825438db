/*
 * Keeps a screen as one array of cells, row after row, with the character in the low byte and the
 * attribute in the high one. Reads, writes, fills and paints check their offsets against the whole
 * array, not against the rows in use.
 */
#include "shared/memory/memory_grid.h"

void memory_grid_blank(MemoryGrid *grid, uint8_t rows, uint8_t attribute) {
    grid->rows = rows > CONSOLE_MAX_ROWS ? uint8_t{CONSOLE_MAX_ROWS} : rows;
    for (uint16_t &cell : grid->cells) {
        cell = static_cast<uint16_t>(' ' | attribute << 8);
    }
    grid->cursor_x = 1;
    grid->cursor_y = 1;
}

void memory_grid_start(const MemoryGrid *grid, ConsoleStart *state) {
    state->rows = grid->rows;
    state->x = grid->cursor_x;
    state->y = grid->cursor_y;
    // The cursor counts from 1, so x 3, y 2 is cell 82. It must have been set, by
    // memory_grid_blank or memory_grid_place_cursor, before this runs.
    const unsigned under_cursor = (grid->cursor_y - 1u) * CONSOLE_COLUMNS + (grid->cursor_x - 1u);
    state->attribute = static_cast<uint8_t>(grid->cells[under_cursor] >> 8);
}

uint16_t memory_grid_read(const MemoryGrid *grid, uint16_t offset) {
    return offset < MEMORY_GRID_CELLS ? grid->cells[offset] : MEMORY_GRID_BLANK;
}

void memory_grid_write(MemoryGrid *grid, uint16_t offset, uint16_t cell) {
    if (offset < MEMORY_GRID_CELLS) {
        grid->cells[offset] = cell;
    }
}

void memory_grid_fill(MemoryGrid *grid, uint16_t offset, uint16_t count, uint16_t cell) {
    // The sum is wider than 16 bits, so it does not wrap: offset 3990 with count 65000 stops at
    // cell 4000.
    for (unsigned i = offset; i < offset + count && i < MEMORY_GRID_CELLS; ++i) {
        grid->cells[i] = cell;
    }
}

void memory_grid_paint(MemoryGrid *grid, uint16_t offset, uint16_t count, uint8_t attribute) {
    for (unsigned i = offset; i < offset + count && i < MEMORY_GRID_CELLS; ++i) {
        grid->cells[i] = static_cast<uint16_t>((grid->cells[i] & 0xFF) | attribute << 8);
    }
}

void memory_grid_place_cursor(MemoryGrid *grid, uint8_t x, uint8_t y) {
    grid->cursor_x = x;
    grid->cursor_y = y;
}

unsigned memory_grid_text_length(const MemoryGrid *grid, unsigned row) {
    const uint16_t *line = grid->cells + row * CONSOLE_COLUMNS;
    unsigned length = CONSOLE_COLUMNS;
    // Only the character byte is looked at, so coloured blanks are cut as well. Testing length
    // first keeps an empty row from reading before its start.
    while (length > 0 && ((line[length - 1] & 0xFF) == ' ' || (line[length - 1] & 0xFF) == 0)) {
        --length;
    }
    return length;
}
