// The terminal console device, through ncurses.
//
// The grid lives in memory. Selecting the 50-row mode takes the terminal (/dev/tty,
// whatever standard input and output are) over full-screen; before each key wait the
// part of the grid that fits is shown, only changed cells being sent. Selecting the
// 25-row mode hands the terminal back as it was found.
//
// A hangup, SIGTERM, SIGINT or SIGQUIT is taken only at a key wait: the terminal is
// restored, the chip written back (driver_write_back) and the program exits with
// 128 + the signal, or 1 when the terminal read as closed without a signal.
#pragma once
#include <stdint.h>

#include "shell/console_device.h"

extern const ConsoleDevice term_device;

// Holds the ending signals back until a key wait. Nothing is shown until the program
// selects a text mode.
void term_device_init();
// Hands the terminal back and writes the text of the 25-row grid to it as plain lines
// (nothing if the terminal was never taken over); lets held signals act again.
void term_device_finish();

// The grid as the program sees it, for snapshots.
const uint16_t *term_device_cells();
uint8_t term_device_rows();
void term_device_cursor(uint8_t *x, uint8_t *y);
