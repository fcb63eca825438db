#include "memory_console.h"

MemoryConsole memory_console;

namespace {

enum : uint16_t { BLANK = ' ' | 0x07 << 8 };

void blank(uint8_t rows) {
    memory_console.rows = rows;
    for (uint16_t &cell : memory_console.cells) {
        cell = BLANK;
    }
    memory_console.cursor_x = 1;
    memory_console.cursor_y = 1;
}

void start(ConsoleStart *state) {
    state->rows = memory_console.rows;
    state->x = memory_console.cursor_x;
    state->y = memory_console.cursor_y;
    const unsigned under_cursor =
        (memory_console.cursor_y - 1u) * CONSOLE_COLUMNS + (memory_console.cursor_x - 1u);
    state->attribute = static_cast<uint8_t>(memory_console.cells[under_cursor] >> 8);
}

void select_rows(uint8_t rows) {
    blank(rows);
}

uint16_t read_cell(uint16_t offset) {
    return memory_console.cells[offset];
}

void write_cell(uint16_t offset, uint16_t cell) {
    memory_console.cells[offset] = cell;
}

void place_cursor(uint8_t x, uint8_t y) {
    memory_console.cursor_x = x;
    memory_console.cursor_y = y;
}

uint8_t get_key() {
    return memory_console.next_key(memory_console.key_context);
}

} // namespace

const ConsoleDevice memory_console_device = {start,      select_rows,  read_cell,
                                             write_cell, place_cursor, get_key};

void memory_console_reset(uint8_t (*next_key)(void *context), void *key_context) {
    blank(25);
    memory_console.next_key = next_key;
    memory_console.key_context = key_context;
}
