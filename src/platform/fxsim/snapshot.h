// Screen snapshots: a header, the text of each row, then each row's attributes.
#pragma once
#include <stdint.h>

#include <cstdio>

// label is "snapshot N" or "final".
void snapshot_write(std::FILE *file, const char *label, uint8_t rows, const uint16_t *cells,
                    uint8_t cursor_x, uint8_t cursor_y);
