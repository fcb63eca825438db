/*
 * Serves a console device's calls from one global grid. memory_device returns a table of functions
 * that pass each call on to the memory_grid functions with that grid, so all devices made here
 * share one screen and differ only in where their keys come from.
 */
#include "shared/memory/memory_device.h"

MemoryGrid memory_device_grid;

void memory_device_select_rows(uint8_t rows) {
    memory_grid_blank(&memory_device_grid, rows, 0x07);
}

namespace {

void start(ConsoleStart *state) {
    memory_grid_start(&memory_device_grid, state);
}

uint16_t read_cell(uint16_t offset) {
    return memory_grid_read(&memory_device_grid, offset);
}

void write_cell(uint16_t offset, uint16_t cell) {
    memory_grid_write(&memory_device_grid, offset, cell);
}

// Any byte below a blank ends the text, not just NUL. The cast matters where char is signed: bytes
// from 0x80 up would be negative and end it too. Text longer than the row runs on into the next
// one.
void write_text(uint16_t offset, const char *text, uint8_t attribute) {
    for (; static_cast<uint8_t>(*text) >= ' '; ++text) {
        memory_grid_write(&memory_device_grid, offset++,
                          static_cast<uint16_t>(static_cast<uint8_t>(*text) | attribute << 8));
    }
}

void fill(uint16_t offset, uint16_t count, uint16_t cell) {
    memory_grid_fill(&memory_device_grid, offset, count, cell);
}

void paint(uint16_t offset, uint16_t count, uint8_t attribute) {
    memory_grid_paint(&memory_device_grid, offset, count, attribute);
}

void place_cursor(uint8_t x, uint8_t y) {
    memory_grid_place_cursor(&memory_device_grid, x, y);
}

} // namespace

ConsoleDevice memory_device(uint16_t (*get_key)()) {
    return {start,      memory_device_select_rows,
            read_cell,  write_cell,
            write_text, fill,
            paint,      place_cursor,
            get_key};
}
