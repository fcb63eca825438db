// Screen snapshots: a header, the text of each row, then each row's attributes.
#pragma once
#include <cstdio>

#include "platform/memory/memory_grid.h"

// label is "snapshot N" or "final".
void snapshot_write(std::FILE *file, const char *label, const MemoryGrid &grid);
