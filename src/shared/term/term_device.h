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
#include "shared/memory/memory_grid.h"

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
// For a program that keeps its screen in a grid of its own rather than through the
// device (fxpc: its copy of the emulated PC's text screen): the terminal is taken over
// now, and from now on each key wait (term_device.get_key) shows grid as it is then, and
// term_device_finish writes its text. False when the terminal cannot be taken over: the
// reason is on standard error and the run must end with term_device_end_status().
bool term_device_show(const MemoryGrid *grid);
// Hands the terminal back and, with write_text, writes the text of the grid (the
// 25-row closing screen) to it as plain lines (nothing if the terminal was never taken
// over).
void term_device_finish(bool write_text = true);

// The exit status a run the device ended asks for; 0 while no end was asked for.
int term_device_end_status();
