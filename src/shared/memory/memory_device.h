// A console device over one grid in memory, for the programs' devices that keep the
// screen in memory (fxsim headless, the terminal, the benchmarks): a new mode comes up blank in
// attribute 07, as the PC video BIOS does, and the keys come from a function of the program's.
#pragma once
#include <stdint.h>

#include "console/console_device.h"
#include "shared/memory/memory_grid.h"

extern MemoryGrid memory_device_grid;

ConsoleDevice memory_device(uint16_t (*get_key)());
// The device's mode selection, for a device that does more on a new mode.
void memory_device_select_rows(uint8_t rows);
