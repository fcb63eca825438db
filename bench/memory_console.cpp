#include "memory_console.h"

MemoryConsole memory_console;

namespace {

void start(ConsoleStart *state) {
    memory_grid_start(&memory_console.grid, state);
}

void select_rows(uint8_t rows) {
    memory_grid_blank(&memory_console.grid, rows, 0x07);
}

uint16_t read_cell(uint16_t offset) {
    return memory_grid_read(&memory_console.grid, offset);
}

void write_cell(uint16_t offset, uint16_t cell) {
    memory_grid_write(&memory_console.grid, offset, cell);
}

void place_cursor(uint8_t x, uint8_t y) {
    memory_grid_place_cursor(&memory_console.grid, x, y);
}

uint8_t get_key() {
    return memory_console.next_key(memory_console.key_context);
}

} // namespace

const ConsoleDevice memory_console_device = {start,      select_rows,  read_cell,
                                             write_cell, place_cursor, get_key};

void memory_console_reset(uint8_t (*next_key)(void *context), void *key_context) {
    memory_grid_blank(&memory_console.grid, 25, 0x07);
    memory_console.next_key = next_key;
    memory_console.key_context = key_context;
}
