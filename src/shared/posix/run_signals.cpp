#include "shared/posix/run_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/select.h>

#include <cerrno>

namespace {

// Signals whose default action ends the process and that come from outside the
// instruction stream. The real-time signals are added at run time.
const int ending_signals[] = {
    SIGHUP,    SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

struct HeldSignals {
    bool holding;
    sigset_t original_mask;
    sigset_t held; // the signals handled here, SIGWINCH among them
};

HeldSignals held;
volatile sig_atomic_t caught_signal;
volatile sig_atomic_t endings; // ending signals handled: a wait tells a new one by it
volatile sig_atomic_t resized;
volatile sig_atomic_t continued;

extern "C" void on_ending_signal(int signal_number) {
    if (caught_signal == 0) {
        caught_signal = signal_number;
    }
    endings = endings + 1;
}

extern "C" void on_resize(int) {
    resized = 1;
}

extern "C" void on_continue(int) {
    continued = 1;
}

bool is_ending(int signal_number) {
    if (signal_number >= SIGRTMIN && signal_number <= SIGRTMAX) {
        return true;
    }
    for (int ending : ending_signals) {
        if (ending == signal_number) {
            return true;
        }
    }
    return false;
}

// Installs the handler for a signal whose action is still the default one.
void install(int signal_number, void (*handler)(int), const sigset_t &mask) {
    struct sigaction original {};
    sigaction(signal_number, nullptr, &original);
    if ((original.sa_flags & SA_SIGINFO) != 0 || original.sa_handler != SIG_DFL) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = mask;
    action.sa_flags = 0;
    if (sigaction(signal_number, &action, nullptr) == 0) {
        sigaddset(&held.held, signal_number);
    }
}

// What a handler recorded for the wait to report, if anything, taken: an ending signal
// first, then a continue (which covers a resize, since the redraw takes the window's size
// again), then a resize. Looked at before the wait and after it, so that a signal handled
// before the wait began is not left waiting for the next one.
bool signal_recorded(RunWait *recorded) {
    if (caught_signal != 0) {
        *recorded = RUN_WAIT_SIGNAL;
    } else if (continued != 0) {
        continued = 0;
        resized = 0;
        *recorded = RUN_WAIT_CONTINUED;
    } else if (resized != 0) {
        resized = 0;
        *recorded = RUN_WAIT_RESIZE;
    } else {
        return false;
    }
    return true;
}

} // namespace

void run_signals_hold() {
    if (held.holding) {
        return;
    }
    // Each handler runs with every held signal blocked, so none interrupts another.
    sigset_t all;
    sigemptyset(&all);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (is_ending(signal_number) || signal_number == SIGWINCH || signal_number == SIGCONT) {
            sigaddset(&all, signal_number);
        }
    }
    // Blocked first, so that none arrives between its handler and the mask.
    sigprocmask(SIG_BLOCK, &all, &held.original_mask);
    sigemptyset(&held.held);
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (is_ending(signal_number)) {
            install(signal_number, on_ending_signal, all);
        }
    }
    install(SIGWINCH, on_resize, all);
    install(SIGCONT, on_continue, all);
    // Signals left to their own handlers are not held.
    sigset_t others = all;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&held.held, signal_number)) {
            sigdelset(&others, signal_number);
        } else if (sigismember(&held.original_mask, signal_number)) {
            sigdelset(&others, signal_number); // blocked before: stays blocked
        }
    }
    sigprocmask(SIG_UNBLOCK, &others, nullptr);
    held.holding = true;
}

RunWait run_signals_wait(int fd, int timeout_ms) {
    RunWait recorded;
    if (signal_recorded(&recorded)) {
        return recorded;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int ready =
        pselect(fd + 1, &readable, nullptr, nullptr, timeout_ms < 0 ? nullptr : &timeout,
                held.holding ? &held.original_mask : nullptr);
    if (signal_recorded(&recorded)) {
        return recorded;
    }
    if (ready < 0) {
        // Another signal: the caller looks at the terminal again.
        return errno == EINTR ? RUN_WAIT_INPUT : RUN_WAIT_HANGUP;
    }
    if (ready == 0) {
        return RUN_WAIT_TIMEOUT;
    }
    // A hung-up terminal reads as ready too; poll tells it apart from input.
    pollfd state{fd, POLLIN, 0};
    if (poll(&state, 1, 0) > 0 && (state.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return RUN_WAIT_HANGUP;
    }
    return RUN_WAIT_INPUT;
}

int run_signals_caught() {
    if (caught_signal != 0 || !held.holding) {
        return caught_signal;
    }
    sigset_t pending;
    if (sigpending(&pending) != 0) {
        return 0;
    }
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (signal_number != SIGWINCH && signal_number != SIGCONT &&
            sigismember(&held.held, signal_number) && sigismember(&pending, signal_number)) {
            sigset_t only;
            sigemptyset(&only);
            sigaddset(&only, signal_number);
            const timespec now{0, 0};
            sigtimedwait(&only, nullptr, &now);
            caught_signal = signal_number;
            return signal_number;
        }
    }
    return 0;
}

RunWrite run_signals_wait_writable(int fd, int timeout_ms) {
    const sig_atomic_t before = endings;
    pollfd state{fd, POLLOUT, 0};
    const timespec timeout{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
    const int ready = ppoll(&state, 1, timeout_ms < 0 ? nullptr : &timeout,
                            held.holding ? &held.original_mask : nullptr);
    if (endings != before) {
        return RUN_WRITE_SIGNAL;
    }
    return ready == 0 ? RUN_WRITE_TIMEOUT : RUN_WRITE_READY;
}
