/*
 * Blocks the terminal's and shell's signals for the length of a run, then turns those that came
 * into an exit status. held_signals_block must run first; afterwards the ending signals stay
 * blocked and only SIGTSTP is released.
 */
#include "shared/posix/held_signals.h"

#include <signal.h>

#include <ctime>

namespace {

// Lowest first: the one a status names when several came.
const int ending[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

bool ignored(int signal_number) {
    struct sigaction action;
    // With no new action given, sigaction only reads the current one.
    return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

} // namespace

void held_signals_block() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : ending) {
        sigaddset(&held, signal_number);
    }
    sigaddset(&held, SIGTSTP);
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

int held_signals_end_status() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    int status = 0;
    for (int signal_number : ending) {
        if (!sigismember(&pending, signal_number)) {
            continue;
        }
        // A blocked signal stays pending even while it is ignored (nohup's SIGHUP).
        if (status == 0 && !ignored(signal_number)) {
            // The first one found is kept: with SIGINT (2) and SIGTERM (15) both pending, the
            // status is 130.
            status = 128 + signal_number;
        }
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal_number);
        const timespec now = {0, 0};
        // With a zero timeout this takes the pending signal without waiting or running its action.
        sigtimedwait(&one, nullptr, &now);
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    return status;
}
