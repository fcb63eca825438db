// Signals that end the run (hangup, terminate, interrupt, quit) and window-size
// changes are held back while the program runs and taken only while it waits for a
// key, when no chip sequence is in progress.
#pragma once

// Installs the handlers and blocks the signals. Signals ignored at start stay ignored.
void term_signals_hold();
// Restores the handlers and the signal mask found at start; a signal still pending
// then acts as it would have without the program.
void term_signals_release();

enum TermWait {
    TERM_WAIT_INPUT,  // the terminal has input, or something else to look at (a resize)
    TERM_WAIT_SIGNAL, // a signal that ends the run arrived; see term_signals_caught
    TERM_WAIT_HANGUP, // the terminal is gone
};

// Waits until the terminal at fd can be read, with the held signals let through.
TermWait term_signals_wait(int fd);
// The signal that ended the run, or 0.
int term_signals_caught();
