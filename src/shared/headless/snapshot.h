// Screen snapshots: a header, the text of each row, then each row's attributes. Written
// by fxsim and fxpc; read back by the tests and the screenshot tool.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shared/memory/memory_grid.h"

// label is "snapshot N" or "final".
void snapshot_write(std::FILE *file, const char *label, const MemoryGrid &grid);

// A snapshot as read back.
struct ScreenSnapshot {
    std::string label; // "snapshot N" or "final"
    int rows = 0;
    int cursor_x = 0, cursor_y = 0; // from 1
    std::vector<std::string> text;  // each row's UTF-8, trailing blanks cut
    std::vector<std::string> attrs; // each row's 80 attributes, 160 hex digits as written

    // The attribute of column x, row y (from 1) of a snapshot read whole.
    uint8_t attribute(int x, int y) const;
};

// The snapshot that starts at text[*at], *at moved past it. False, with what is wrong
// in error, for text that is not a snapshot as snapshot_write writes one: rows 1 to 50,
// each row's text strict UTF-8 of at most 80 characters, 160 hex digits of attributes.
bool snapshot_read(const std::string &text, size_t *at, ScreenSnapshot *snapshot,
                   std::string *error);

// Every snapshot of a screen file, in order; false as snapshot_read is.
bool snapshots_read(const std::string &text, std::vector<ScreenSnapshot> *snapshots,
                    std::string *error);
