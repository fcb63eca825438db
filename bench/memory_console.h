// A console device for the benchmarks: the cell grid in memory and keys from a
// function the benchmark supplies, so the core runs with no terminal and no script.
#pragma once
#include <stdint.h>

#include "console/console_device.h"
#include "shared/memory/memory_device.h"

// The grid is memory_device_grid.
struct MemoryConsole {
    uint8_t (*next_key)(void *context);
    void *key_context;
};

extern MemoryConsole memory_console;
extern const ConsoleDevice memory_console_device;

// 25 blank rows in attribute 07, cursor at column 1, row 1; keys from next_key.
void memory_console_reset(uint8_t (*next_key)(void *context), void *key_context);
