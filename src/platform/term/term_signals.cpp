#include "platform/term/term_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/select.h>

#include <cerrno>

namespace {

// SIGWINCH is held too, so that a resize arriving between reading the last key and
// starting the wait still wakes the wait up; the handler is ncurses' own.
const int ending_signals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

struct HeldSignals {
    bool holding;
    sigset_t original_mask;
    struct sigaction original_actions[sizeof ending_signals / sizeof ending_signals[0]];
    bool installed[sizeof ending_signals / sizeof ending_signals[0]];
};

HeldSignals held;
volatile sig_atomic_t caught_signal;

extern "C" void on_ending_signal(int signal_number) {
    if (caught_signal == 0) {
        caught_signal = signal_number;
    }
}

sigset_t held_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : ending_signals) {
        sigaddset(&set, signal_number);
    }
    sigaddset(&set, SIGWINCH);
    return set;
}

} // namespace

void term_signals_hold() {
    if (held.holding) {
        return;
    }
    const sigset_t set = held_set();
    sigprocmask(SIG_BLOCK, &set, &held.original_mask);
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    action.sa_mask = set;
    action.sa_flags = 0;
    for (size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i) {
        sigaction(ending_signals[i], nullptr, &held.original_actions[i]);
        held.installed[i] = held.original_actions[i].sa_handler != SIG_IGN;
        if (held.installed[i]) {
            sigaction(ending_signals[i], &action, nullptr);
        }
    }
    held.holding = true;
}

void term_signals_release() {
    if (!held.holding) {
        return;
    }
    for (size_t i = 0; i < sizeof ending_signals / sizeof ending_signals[0]; ++i) {
        if (held.installed[i]) {
            sigaction(ending_signals[i], &held.original_actions[i], nullptr);
        }
    }
    sigprocmask(SIG_SETMASK, &held.original_mask, nullptr);
    held.holding = false;
}

TermWait term_signals_wait(int fd) {
    if (caught_signal != 0) {
        return TERM_WAIT_SIGNAL;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    const int ready = pselect(fd + 1, &readable, nullptr, nullptr, nullptr,
                              held.holding ? &held.original_mask : nullptr);
    if (caught_signal != 0) {
        return TERM_WAIT_SIGNAL;
    }
    if (ready < 0) {
        // Another signal, a resize most likely: the caller looks at the terminal again.
        return errno == EINTR ? TERM_WAIT_INPUT : TERM_WAIT_HANGUP;
    }
    // A hung-up terminal reads as ready too; poll tells it apart from input.
    pollfd state{fd, POLLIN, 0};
    if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return TERM_WAIT_HANGUP;
    }
    return TERM_WAIT_INPUT;
}

int term_signals_caught() {
    return caught_signal;
}
