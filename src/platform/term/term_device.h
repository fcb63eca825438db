// The terminal console device, through ncurses.
#pragma once
#include <stdint.h>

#include "shell/console_device.h"

extern const ConsoleDevice term_device;

// Nothing is shown until the program selects a text mode.
void term_device_init();
// Hands the terminal back and shows what the program last printed in the 25-row mode.
void term_device_finish();

// The grid as the program sees it, for snapshots.
const uint16_t *term_device_cells();
uint8_t term_device_rows();
void term_device_cursor(uint8_t *x, uint8_t *y);
