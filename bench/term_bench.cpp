// Bytes the terminal device sends for one key: fxsim runs interactive on a pseudo-
// terminal of 80x50 (TERM=xterm-256color); after each key the output is read until it
// goes quiet. The figures are the counters; the time is from the key to its last byte.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Keys as xterm sends them with the keypad in application mode, as ncurses sets it.
const char key_down[] = "\x1bOB";
const char key_up[] = "\x1bOA";

using Clock = std::chrono::steady_clock;

struct KeyCost {
    size_t bytes = 0;
    double seconds = 0; // from writing the key to the last byte of its output
};

class InteractiveFxsim {
  public:
    InteractiveFxsim() {
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            execl(FXSIM_PATH, FXSIM_PATH, static_cast<char *>(nullptr));
            _exit(127);
        }
        if (pid_ > 0) {
            // The first paint: output until it has been quiet for a while.
            first_paint_ = read_until_quiet(5000, 300).bytes;
        }
    }
    ~InteractiveFxsim() {
        if (pid_ > 0) {
            send("\x1b");
            read_until_quiet(2000, 200);
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    bool running() const { return pid_ > 0 && first_paint_ > 0; }
    size_t first_paint() const { return first_paint_; }

    void send(const std::string &keys) {
        if (write(master_, keys.data(), keys.size()) < 0) {
            std::perror("write to the pseudo-terminal");
        }
    }

    KeyCost key(const std::string &keys) {
        const Clock::time_point sent = Clock::now();
        send(keys);
        KeyCost cost = read_until_quiet(2000, 40);
        cost.seconds = std::chrono::duration<double>(last_byte_ - sent).count();
        return cost;
    }

  private:
    // Waits up to first_ms for output to start, then reads until quiet_ms pass without any.
    KeyCost read_until_quiet(int first_ms, int quiet_ms) {
        KeyCost cost;
        char buffer[4096];
        int timeout = first_ms;
        for (;;) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, timeout) <= 0) {
                break;
            }
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            cost.bytes += static_cast<size_t>(got);
            last_byte_ = Clock::now();
            timeout = quiet_ms;
        }
        return cost;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    size_t first_paint_ = 0;
    Clock::time_point last_byte_ = Clock::now();
};

void report(benchmark::State &state, size_t bytes, size_t keys, size_t first_paint) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes) / runs;
    state.counters["bytes_per_key"] = static_cast<double>(bytes) / runs / static_cast<double>(keys);
    state.counters["first_paint_bytes"] = static_cast<double>(first_paint);
}

// One measured key, then an unmeasured one that undoes it, so every run starts alike.
void measure_key(benchmark::State &state, const std::string &key, const std::string &undo) {
    InteractiveFxsim run;
    if (!run.running()) {
        state.SkipWithError("fxsim did not paint its screen on the pseudo-terminal");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const KeyCost cost = run.key(key);
        bytes += cost.bytes;
        state.SetIterationTime(cost.seconds);
        run.key(undo);
    }
    report(state, bytes, 1, run.first_paint());
}

void BM_DownKey(benchmark::State &state) {
    measure_key(state, key_down, key_up);
}

void BM_PlusKey(benchmark::State &state) {
    measure_key(state, "+", "-");
}

// Enter, two hex digits, Enter: the whole entry of a value, each key answered in turn.
void BM_EnterValue(benchmark::State &state) {
    InteractiveFxsim run;
    if (!run.running()) {
        state.SkipWithError("fxsim did not paint its screen on the pseudo-terminal");
        return;
    }
    const std::vector<std::string> keys = {"\r", "1", "f", "\r"};
    size_t bytes = 0;
    for (auto _ : state) {
        double seconds = 0;
        for (const std::string &key : keys) {
            const KeyCost cost = run.key(key);
            bytes += cost.bytes;
            seconds += cost.seconds;
        }
        state.SetIterationTime(seconds);
    }
    report(state, bytes, keys.size(), run.first_paint());
}

} // namespace

BENCHMARK(BM_DownKey)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlusKey)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterValue)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
