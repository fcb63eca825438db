// A console device for the benchmarks: the cell grid in memory and keys from a
// function the benchmark supplies, so the core runs with no terminal and no script.
#pragma once
#include <stdint.h>

#include "shell/console_device.h"

struct MemoryConsole {
    uint8_t rows;
    uint8_t cursor_x, cursor_y;
    uint16_t cells[CONSOLE_COLUMNS * CONSOLE_MAX_ROWS];
    uint8_t (*next_key)(void *context);
    void *key_context;
};

extern MemoryConsole memory_console;
extern const ConsoleDevice memory_console_device;

// 25 blank rows in attribute 07, cursor at column 1, row 1; keys from next_key.
void memory_console_reset(uint8_t (*next_key)(void *context), void *key_context);
