#include "platform/fxsim/headless_device.h"

#include <cstdlib>

HeadlessRun headless_run;

namespace {

void blank(uint8_t rows, uint8_t attribute) {
    headless_run.screen.rows = rows;
    for (uint16_t &cell : headless_run.screen.cells) {
        cell = static_cast<uint16_t>(' ' | (attribute << 8));
    }
    headless_run.screen.cursor_x = 1;
    headless_run.screen.cursor_y = 1;
}

void start(ConsoleStart *state) {
    const HeadlessScreen &screen = headless_run.screen;
    state->rows = screen.rows;
    state->x = screen.cursor_x;
    state->y = screen.cursor_y;
    state->attribute = static_cast<uint8_t>(
        screen.cells[(screen.cursor_y - 1) * CONSOLE_COLUMNS + (screen.cursor_x - 1)] >> 8);
}

// As the PC video BIOS does: the new mode comes up blank in attribute 07.
void select_rows(uint8_t rows) {
    blank(rows, 0x07);
}

uint16_t read_cell(uint16_t offset) {
    return headless_run.screen.cells[offset];
}

void write_cell(uint16_t offset, uint16_t cell) {
    headless_run.screen.cells[offset] = cell;
}

void place_cursor(uint8_t x, uint8_t y) {
    headless_run.screen.cursor_x = x;
    headless_run.screen.cursor_y = y;
}

uint8_t get_key() {
    for (;;) {
        if (headless_run.next_item >= headless_run.script.size()) {
            headless_run.on_script_end();
            std::abort();
        }
        const ScriptItem item = headless_run.script[headless_run.next_item++];
        if (item.snap) {
            headless_run.on_snap();
            continue;
        }
        headless_run.on_key(item.code);
        return item.code;
    }
}

} // namespace

const ConsoleDevice headless_device = {start,      select_rows,  read_cell,
                                       write_cell, place_cursor, get_key};

void headless_reset(uint8_t normal_color) {
    headless_run.normal_color = normal_color;
    blank(25, normal_color);
}
