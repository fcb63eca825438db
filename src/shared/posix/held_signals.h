// The signals a terminal or a shell sends (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP),
// held back while a program reads and writes the chip, so that a store is never left half
// done, and acted on once the run is over.
#pragma once

void held_signals_block();

// After the run: 128 + the lowest ending signal that came meanwhile, as a shell reports
// a program that signal ended; 0 when none came. The ending signals that came are taken
// from the pending ones, and one ignored when the program started counts for nothing. A
// held SIGTSTP is let through here: the program stops now, and ends when continued.
int held_signals_end_status();
