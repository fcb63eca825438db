// The console device of the DOS executables: the cell grid is the text memory itself
// (B800, or B000 on a monochrome adapter) when the mode has the rows the console asks
// for, a grid in memory shown in part otherwise; the text modes, the cursor and the keys
// come from the BIOS.
#pragma once
#include "console/console_device.h"

extern const ConsoleDevice vga_device;
