// The console device of the DOS executables: the cell grid is the VGA text memory
// itself, the text modes, the cursor and the keys come from the BIOS.
#pragma once
#include "console/console_device.h"

extern const ConsoleDevice vga_device;
