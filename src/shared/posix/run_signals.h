// Every signal whose default action ends the process (hangup, terminate, interrupt,
// quit, the user signals, alarms, a broken pipe, resource limits, real-time signals,
// ...) is held back while the program runs and taken only while it waits for a key,
// when no chip sequence is in progress. Window-size changes and the continuing of a
// stopped run are held with them.
//
// The signals raised by the instruction that runs (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGTRAP, SIGSYS) and SIGABRT are left alone: holding them would run on past a fault,
// or turn an abort into a wait.
#pragma once

// Installs the handlers and blocks the signals, until the program exits: one that
// comes after the last key wait finds the run ending anyway, and is not acted on.
// Signals ignored at start stay ignored, and a signal that already has a handler (a
// profiler's, a sanitizer's) keeps it.
void run_signals_hold();

enum RunWait {
    RUN_WAIT_INPUT,  // the terminal has input, or something else to look at
    RUN_WAIT_SIGNAL, // a signal that ends the run arrived; see run_signals_caught
    RUN_WAIT_HANGUP, // the terminal is gone
    RUN_WAIT_RESIZE, // the window changed size
    // The run was stopped and continued: whoever had the terminal meanwhile (the shell)
    // may have set its modes and written on it.
    RUN_WAIT_CONTINUED,
    RUN_WAIT_TIMEOUT, // timeout_ms passed with nothing of the above
};

// Waits until the terminal at fd can be read, with the held signals let through, for
// at most timeout_ms (< 0: for as long as it takes).
RunWait run_signals_wait(int fd, int timeout_ms);
// The signal that ends the run: one caught at a wait, or else the lowest held one that
// is pending now, taken from the pending ones so that no later wait mistakes it for a
// new one; 0 if none.
int run_signals_caught();

enum RunWrite {
    RUN_WRITE_READY,   // fd takes more (or has an error for the write to find)
    RUN_WRITE_SIGNAL,  // an ending signal arrived during the wait
    RUN_WRITE_TIMEOUT, // timeout_ms passed with neither
};

// Waits until fd can be written, with the held signals let through, for at most
// timeout_ms (< 0: for as long as it takes). An ending signal that arrives during the
// wait ends it, even when the run was already ended by another: a second signal means
// the file is not to be waited for any longer.
RunWrite run_signals_wait_writable(int fd, int timeout_ms);
