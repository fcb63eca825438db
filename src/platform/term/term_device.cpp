// Placeholder until the ncurses device lands: keys from standard input, nothing shown.
#include "platform/term/term_device.h"

#include <cstdio>

namespace {

uint16_t cells[CONSOLE_COLUMNS * CONSOLE_MAX_ROWS];
uint8_t rows = 25;
uint8_t cursor_x = 1, cursor_y = 1;

void start(ConsoleStart *state) {
    state->rows = rows;
    state->x = cursor_x;
    state->y = cursor_y;
    state->attribute = 0x07;
}
void select_rows(uint8_t count) {
    rows = count;
    for (uint16_t &cell : cells) {
        cell = 0x0720;
    }
}
uint16_t read_cell(uint16_t offset) { return cells[offset]; }
void write_cell(uint16_t offset, uint16_t cell) { cells[offset] = cell; }
void place_cursor(uint8_t x, uint8_t y) {
    cursor_x = x;
    cursor_y = y;
}
uint8_t get_key() {
    const int c = std::getchar();
    return c == EOF ? 0x1B : static_cast<uint8_t>(c);
}

} // namespace

const ConsoleDevice term_device = {start, select_rows, read_cell, write_cell, place_cursor, get_key};

void term_device_init() {}
void term_device_finish() {}
const uint16_t *term_device_cells() { return cells; }
uint8_t term_device_rows() { return rows; }
void term_device_cursor(uint8_t *x, uint8_t *y) {
    *x = cursor_x;
    *y = cursor_y;
}
