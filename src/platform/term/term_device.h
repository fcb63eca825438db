// The terminal console device, through ncurses.
//
// The grid lives in memory. Selecting the 50-row mode takes the terminal (/dev/tty,
// whatever standard input and output are) over full-screen; before each key wait the
// part of the grid that fits is shown, only changed cells being sent. Selecting the
// 25-row mode hands the terminal back as it was found.
//
// A hangup, SIGTERM, SIGINT or SIGQUIT is taken only at a key wait, when no chip
// sequence is under way: the terminal is restored and the run is handed to the
// program's end_run with the status 128 + the signal, or 1 when the terminal read as
// closed without a signal (or could not be taken over).
#pragma once
#include <stdint.h>

#include "console/console_device.h"
#include "platform/memory/memory_grid.h"

extern const ConsoleDevice term_device;

// Holds the ending signals back until a key wait. Nothing is shown until the program
// selects a text mode. end_run finishes a run the device must end at a key wait (the
// chip written back, the program ended with status); it must not return.
void term_device_init(void (*end_run)(int status));
// Hands the terminal back and writes the text of the 25-row grid to it as plain lines
// (nothing if the terminal was never taken over); lets held signals act again.
void term_device_finish();

// The grid as the program sees it, for snapshots.
const MemoryGrid &term_device_grid();
