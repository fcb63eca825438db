/*
 * Writes a cell grid as text in two passes, characters first and then attributes, splitting each
 * cell into its low byte (the CP437 character) and its high byte.
 */
#include "platform/fxsim/snapshot.h"

#include "platform/term/cp437.h"
#include "shell/console_device.h"

void snapshot_write(std::FILE *file, const char *label, uint8_t rows, const uint16_t *cells,
                    uint8_t cursor_x, uint8_t cursor_y) {
    std::fprintf(file, "== %s rows %u cursor %u,%u\n", label, rows, cursor_x, cursor_y);
    for (unsigned row = 0; row < rows; ++row) {
        const uint16_t *line = cells + row * CONSOLE_COLUMNS;
        unsigned length = CONSOLE_COLUMNS;
        // Trailing spaces and zero cells are cut, so an empty row writes only its newline; the
        // attribute pass below still covers every column.
        while (length > 0 && ((line[length - 1] & 0xFF) == ' ' || (line[length - 1] & 0xFF) == 0)) {
            --length;
        }
        for (unsigned column = 0; column < length; ++column) {
            std::fputs(cp437_to_utf8(static_cast<unsigned char>(line[column] & 0xFF)), file);
        }
        std::fputc('\n', file);
    }
    std::fputs("-- attributes\n", file);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < CONSOLE_COLUMNS; ++column) {
            // A cell of 0x1F41 gives "1f".
            std::fprintf(file, "%02x", cells[row * CONSOLE_COLUMNS + column] >> 8);
        }
        std::fputc('\n', file);
    }
    std::fflush(file);
}
