// The terminal console device, through ncurses.
//
// The grid is the memory device's (memory_device_grid). Selecting the 50-row mode takes the
// terminal (/dev/tty, whatever standard input and output are) over full-screen; before each key
// wait the part of the grid that fits is shown, only changed cells being sent. Selecting the 25-row
// mode hands the terminal back as it was found.
//
// A hangup or any other signal whose default ends the process is taken only at a key
// wait, when no chip sequence is under way: that wait and every one after it give
// CONSOLE_END_RUN, and term_device_end_status says 128 + the signal, or 1 when the
// terminal read as closed without a signal.
#pragma once
#include <stdint.h>

#include "console/console_device.h"

// The exit status of a run refused for want of a usable terminal.
constexpr int TERM_DEVICE_UNUSABLE = 6;

extern const ConsoleDevice term_device;

// Holds the ending signals back until a key wait (they stay held until the program
// exits). Nothing is shown until the program selects a text mode. program names the
// program in messages.
void term_device_init(const char *program);
// Opens the terminal and checks that the editor can be shown on it (a known terminal
// type that places the cursor, at least 80 columns), before anything touches the chip.
// If not, says why on standard error, after the program's name, and returns false.
// A device not checked first checks when it takes the terminal over, and ends the run
// with TERM_DEVICE_UNUSABLE if it must (at the next key wait).
bool term_device_check(const char *program);
// Hands the terminal back and writes the text of the 25-row grid to it as plain lines
// (nothing if the terminal was never taken over).
void term_device_finish();

// The exit status a run the device ended asks for; 0 while no end was asked for.
int term_device_end_status();
