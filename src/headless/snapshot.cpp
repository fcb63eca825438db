#include "headless/snapshot.h"

#include "platform/memory/cp437.h"

void snapshot_write(std::FILE *file, const char *label, const MemoryGrid &grid) {
    std::fprintf(file, "== %s rows %u cursor %u,%u\n", label, grid.rows, grid.cursor_x,
                 grid.cursor_y);
    for (unsigned row = 0; row < grid.rows; ++row) {
        const unsigned length = memory_grid_text_length(&grid, row);
        for (unsigned column = 0; column < length; ++column) {
            // The low byte is the character and the high byte the attribute: 0x0741 gives "A" here
            // and "07" in the second pass.
            const uint16_t cell = grid.cells[row * CONSOLE_COLUMNS + column];
            std::fputs(cp437_to_utf8(static_cast<unsigned char>(cell & 0xFF)), file);
        }
        std::fputc('\n', file);
    }
    std::fputs("-- attributes\n", file);
    for (unsigned row = 0; row < grid.rows; ++row) {
        for (unsigned column = 0; column < CONSOLE_COLUMNS; ++column) {
            std::fprintf(file, "%02x", grid.cells[row * CONSOLE_COLUMNS + column] >> 8);
        }
        std::fputc('\n', file);
    }
    std::fflush(file);
}
