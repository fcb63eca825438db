#include "platform/fxsim/headless_device.h"

#include <cstdlib>

HeadlessRun headless_run;

namespace {

void start(ConsoleStart *state) {
    memory_grid_start(&headless_run.screen, state);
}

// As the PC video BIOS does: the new mode comes up blank in attribute 07.
void select_rows(uint8_t rows) {
    memory_grid_blank(&headless_run.screen, rows, 0x07);
}

uint16_t read_cell(uint16_t offset) {
    return memory_grid_read(&headless_run.screen, offset);
}

void write_cell(uint16_t offset, uint16_t cell) {
    memory_grid_write(&headless_run.screen, offset, cell);
}

void place_cursor(uint8_t x, uint8_t y) {
    memory_grid_place_cursor(&headless_run.screen, x, y);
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
    memory_grid_blank(&headless_run.screen, 25, normal_color);
}
