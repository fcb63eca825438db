// A console device over one grid in memory, for programs that keep the screen in memory
// only (fxsim headless, the benchmarks): a new mode comes up blank in attribute 07, as
// the PC video BIOS does, and the keys come from a function of the program's.
#pragma once
#include <stdint.h>

#include "console/console_device.h"
#include "platform/memory/memory_grid.h"

extern MemoryGrid memory_device_grid;

ConsoleDevice memory_device(uint16_t (*get_key)());
