// Whole runs: detection, the error path, the closing screen and how a run ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "fxsim_runner.h"
#include "shared/headless/run_files.h"
#include "test_files.h"
#include "transfers.h"

namespace {

std::string repeated(const std::string &text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

struct Layout {
    const char *chip; // --chip value
    uint16_t data1, data3;
};

// Candidates in the order detection tries them.
const Layout layouts[] = {
    {"0x620", 0xA20, 0xE20}, {"0x620:compact", 0x628, 0x62C},
    {"0x640", 0xA40, 0xE40}, {"0x640:compact", 0x648, 0x64C},
    {"0x660", 0xA60, 0xE60}, {"0x660:compact", 0x668, 0x66C},
    {"0x680", 0xA80, 0xE80}, {"0x680:compact", 0x688, 0x68C},
};

// A failed test on an empty bus.
Transfers failed_test(const Layout &layout) {
    return identification(layout.data1, layout.data3, EMPTY_BUS_WORDS);
}

Transfers passing_test(const Layout &layout) {
    return identification(layout.data1, layout.data3, SIM_IDENTIFICATION_WORDS);
}

TEST(Run, NoChipPrintsOnlyTheErrorAndLeavesTheScreenAlone) {
    const FxsimResult run = run_fxsim("esc\n", {"--chip", "none", "--normal-color", "1e"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\nERROR: EMU8000 not detected!\n\n");
    std::vector<std::string> expected;
    for (const Layout &layout : layouts) {
        for (const std::string &line : failed_test(layout)) {
            expected.push_back(line);
        }
    }
    EXPECT_EQ(format_transfers(run.trace), expected);
    // The starting screen: 25 blank rows in the normal colour, cursor at 1,1.
    EXPECT_EQ(run.final.rows, 25);
    EXPECT_EQ(run.final.cursor_x, 1);
    EXPECT_EQ(run.final.cursor_y, 1);
    for (int y = 1; y <= 25; ++y) {
        EXPECT_EQ(run.final.row(y), "");
        EXPECT_EQ(run.final.attrs[static_cast<size_t>(y - 1)], repeated("1e", 80));
    }
}

TEST(Run, DetectionStopsAtTheFirstBaseAndLayoutThatAnswers) {
    for (size_t found = 0; found < std::size(layouts); ++found) {
        SCOPED_TRACE(layouts[found].chip);
        const FxsimResult run = run_fxsim("esc\n", {"--chip", layouts[found].chip});
        EXPECT_EQ(run.status, 0);
        std::vector<std::string> expected;
        for (size_t i = 0; i < found; ++i) {
            for (const std::string &line : failed_test(layouts[i])) {
                expected.push_back(line);
            }
        }
        for (const std::string &line : passing_test(layouts[found])) {
            expected.push_back(line);
        }
        const std::vector<std::string> trace = format_transfers(run.trace);
        ASSERT_GT(trace.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(trace.begin(),
                                           trace.begin() + static_cast<long>(expected.size())),
                  expected);
        // From then on every transfer uses the layout found: the next is a pointer write to its
        // PTR.
        const TraceLine &next = run.trace[expected.size()];
        EXPECT_EQ(next.kind, TraceLine::OUT);
        EXPECT_EQ(next.port, layouts[found].data3 + 2);
    }
}

TEST(Run, FoundChipClosesOnTheTwentyFiveRowScreen) {
    const FxsimResult run = run_fxsim("esc\n", {"--normal-color", "1e"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.final.rows, 25);
    EXPECT_EQ(run.final.row(1), "FX Processor updated!");
    EXPECT_EQ(run.final.row(2), "");
    EXPECT_EQ(run.final.row(3), "Effects registers stored; FM pass-through voices set up.");
    for (int y = 4; y <= 25; ++y) {
        EXPECT_EQ(run.final.row(y), "");
    }
    EXPECT_EQ(run.final.cursor_x, 1);
    EXPECT_EQ(run.final.cursor_y, 4);
    // The 80x25 mode returns output to the normal colour.
    EXPECT_EQ(run.final.attr(1, 1), 0x1e);
    EXPECT_EQ(run.final.attr(1, 3), 0x1e);
}

TEST(Run, ScriptEndingBeforeEscStillWritesTraceAndFinalSnapshot) {
    const FxsimResult run = run_fxsim("down\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("ended before ESC"), std::string::npos);
    EXPECT_EQ(run.final.rows, 50);
    EXPECT_EQ(run.final.cursor_x, 24);
    EXPECT_EQ(run.final.cursor_y, 2);
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back().kind, TraceLine::OUT); // the pass before the wait that found no key
}

// The transfers of a trace, its key lines left out.
std::vector<std::string> transfers_only(const std::vector<TraceLine> &trace) {
    std::vector<TraceLine> transfers;
    for (const TraceLine &line : trace) {
        if (line.kind != TraceLine::KEY) {
            transfers.push_back(line);
        }
    }
    return format_transfers(transfers);
}

// Headless, a signal is held until the script's next item. Here the screen file is a
// pipe and the script stops at many snapshots in a row, so that the run is held at
// those snapshots, after the keys before them, when SIGUSR1 comes.
struct SignalledRun {
    int status;
    std::vector<TraceLine> trace;
    std::string screen;
};

SignalledRun run_signalled_at_snapshots(const std::string &keys_before,
                                        const std::string &keys_after) {
    TempDir dir("fxedit-signal");
    const std::string keys = dir.file("keys"), trace = dir.file("trace");
    const std::string screen = dir.file("screen");
    write_file(keys, keys_before + repeated(" snap", 400) + " " + keys_after + "\n");
    SignalledRun result{-1, {}, ""};
    if (mkfifo(screen.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        execl(FXSIM_PATH, FXSIM_PATH, "--keys", keys.c_str(), "--trace", trace.c_str(), "--screen",
              screen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    // The first bytes come once the snapshots fill the file's buffer: the keys before
    // them are taken, and the run cannot get past the snapshots before they are read.
    const int fd = open(screen.c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t got = fd >= 0 ? read(fd, buffer, sizeof buffer) : -1;
    const bool signalled = got > 0 && kill(pid, SIGUSR1) == 0;
    while (got > 0) {
        result.screen.append(buffer, static_cast<size_t>(got));
        got = read(fd, buffer, sizeof buffer);
    }
    if (fd >= 0) {
        close(fd);
    }
    if (!signalled) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(signalled);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.trace = trace_parse(read_file(trace));
    return result;
}

// A signal ends the run as ESC would at that point: a line entry under way is dropped
// (the value typed is not stored), the closing stages write the chip back, and the
// closing lines are the final snapshot. The status is 128 + the signal.
TEST(Run, ASignalEndsTheRunAsEscWouldAtAKeyWaitAndInALineEntry) {
    struct Case {
        const char *name;
        std::string before, after; // the keys before the signal and those never taken
        std::string same_as;       // a script ended by ESC that leaves the same transfers
        std::vector<uint16_t> taken;
    };
    const Case cases[] = {
        {"at a key wait of the command loop", "down +", "+ esc", "down + esc", {0, 0x50, '+'}},
        {"in a line entry", "down enter 1 f", "enter esc", "down esc", {0, 0x50, 13, '1', 'f'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SignalledRun run = run_signalled_at_snapshots(c.before, c.after);
        EXPECT_EQ(run.status, 128 + SIGUSR1);
        std::vector<uint16_t> taken;
        for (const TraceLine &line : run.trace) {
            if (line.kind == TraceLine::KEY) {
                taken.push_back(line.value);
            }
        }
        EXPECT_EQ(taken, c.taken);
        const FxsimResult escaped = run_fxsim(c.same_as);
        EXPECT_EQ(transfers_only(run.trace), transfers_only(escaped.trace));
        const size_t final_shot = run.screen.rfind("== final");
        ASSERT_NE(final_shot, std::string::npos);
        EXPECT_EQ(run.screen.substr(final_shot, 49),
                  "== final rows 25 cursor 1,4\nFX Processor updated!");
    }
}

bool within(std::chrono::seconds patience, const std::function<bool()> &done) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A trace into a pipe that is never read: the run waits for the pipe mid-script, takes
// SIGTERM there and ends as ESC would (the closing lines in the final snapshot), says
// that it dropped the rest of the trace, and exits with 128 + 15. The pipe holds the
// trace's start, as far as it got.
TEST(Run, SIGTERMEndsARunWhoseTracePipeIsNeverRead) {
    TempDir dir("fxedit-blocked");
    const std::string keys = dir.file("keys"), fifo = dir.file("trace");
    const std::string screen = dir.file("screen"), err = dir.file("err");
    write_file(keys, repeated("+ ", 3000) + "esc\n");
    const FxsimResult whole = run_fxsim(repeated("+ ", 3000) + "esc\n");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading first, so that the run's open finds a reader at once.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    const pid_t pid = fork();
    if (pid == 0) {
        const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(to, 2);
        execl(FXSIM_PATH, FXSIM_PATH, "--keys", keys.c_str(), "--trace", fifo.c_str(), "--screen",
              screen.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    const bool blocked = within(std::chrono::seconds(30), [&] {
        int queued = 0;
        return ioctl(reader, FIONREAD, &queued) == 0 && queued == capacity;
    });
    EXPECT_TRUE(blocked) << "the pipe never filled";
    kill(pid, SIGTERM);
    EXPECT_EQ(wait_for(pid, std::chrono::seconds(30)), 128 + SIGTERM);

    std::string piped;
    char buffer[65536];
    ssize_t got;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) {
        piped.append(buffer, static_cast<size_t>(got));
    }
    close(reader);
    EXPECT_EQ(piped.size(), static_cast<size_t>(capacity));
    std::string whole_trace;
    for (const TraceLine &line : whole.trace) {
        whole_trace += format_transfer(line) + "\n";
    }
    EXPECT_TRUE(whole_trace.compare(0, piped.size(), piped) == 0)
        << "the pipe holds the start of the trace";
    const std::string shots = read_file(screen);
    EXPECT_NE(shots.find("== final rows 25 cursor 1,4\nFX Processor updated!"), std::string::npos);
    EXPECT_NE(read_file(err).find("fxsim: the trace file '" + fifo + "' had not taken its last"),
              std::string::npos)
        << read_file(err);
}

// At the terminal the run never waits for an output: a pipe that takes nothing gets what
// it holds, the rest waits in memory up to a bound, and past the bound the rest is
// dropped and the close says so, as a failed write.
TEST(Run, AnOutputThatFallsTooFarBehindIsAFailedWrite) {
    TempDir dir("fxedit-behind");
    const std::string fifo = dir.file("trace");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    OutputFile output;
    output.what = "trace";
    output.path = fifo;
    output.run_waits = false;
    std::string error;
    ASSERT_TRUE(outputs_open({&output}, &error)) << error;
    const std::string piece(1 << 20, 'x');
    for (size_t written = 0; written <= OUTPUT_HOLD_LIMIT; written += piece.size()) {
        ASSERT_EQ(std::fwrite(piece.data(), 1, piece.size(), output.file), piece.size());
    }
    EXPECT_LE(output.held.size(), OUTPUT_HOLD_LIMIT);
    EXPECT_FALSE(output_close(&output, &error));
    EXPECT_EQ(error, "cannot write trace file '" + fifo +
                         "': it fell more than 64 MiB behind, and the rest was dropped");
    int queued = 0;
    EXPECT_EQ(ioctl(reader, FIONREAD, &queued), 0);
    EXPECT_EQ(queued, fcntl(reader, F_GETPIPE_SZ)) << "the pipe has what it took";
    close(reader);
}

TEST(Run, KeysFromStandardInput) {
    const FxsimResult run = run_fxsim_raw({"--keys", "-"}, "# a comment\nesc\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
}

// A write to the trace or the screen file that fails is told on standard error, naming the
// file and the reason, once the run has ended as usual (the chip written back, the other
// file complete), and the status is 4 whatever else ended the run.
struct WriteFailure {
    const char *name;
    std::string keys;
    std::vector<std::string> args;
    bool trace_full, screen_full;
    std::string also_said; // a line the run says besides
};

TEST(Run, AFailedWriteIsToldAfterTheRunAndEndsWithStatusFour) {
    const WriteFailure cases[] = {
        {"trace", "down + snap esc", {}, true, false, ""},
        {"screen", "down + snap esc", {}, false, true, ""},
        {"both", "down + esc", {}, true, true, ""},
        {"trace, script ended", "down +", {}, true, false, "the key script ended before ESC"},
        {"screen, no chip", "esc", {"--chip", "none"}, false, true, ""},
    };
    for (const Tool &tool : tools_with_fxsim_options()) {
        for (const WriteFailure &failure : cases) {
            SCOPED_TRACE(tool.name + ": " + failure.name);
            TempDir dir("fxedit-run");
            const std::string keys = dir.path + "/keys";
            write_file(keys, failure.keys);
            std::vector<std::string> files = {
                "--keys", keys, "--trace", dir.path + "/trace", "--screen", dir.path + "/screen"};
            files.insert(files.end(), failure.args.begin(), failure.args.end());
            const FxsimResult usual = run_command(tool.command, files);
            files[3] = failure.trace_full ? "/dev/full" : dir.path + "/full-run.trace";
            files[5] = failure.screen_full ? "/dev/full" : dir.path + "/full-run.screen";
            const FxsimResult run = run_command(tool.command, files);

            EXPECT_EQ(run.status, 4);
            EXPECT_EQ(run.out, usual.out);
            std::string said;
            if (!failure.also_said.empty()) {
                said += tool.name + ": " + failure.also_said + "\n";
            }
            for (const char *what : {"trace", "screen"}) {
                if (what[0] == 't' ? failure.trace_full : failure.screen_full) {
                    said += tool.name + ": cannot write " + what +
                            " file '/dev/full': " + std::strerror(ENOSPC) + "\n";
                }
            }
            EXPECT_EQ(run.err, said);
            // The other file is the usual run's, to the last transfer of the write-back.
            if (!failure.trace_full) {
                EXPECT_TRUE(read_file(files[3]) == read_file(dir.path + "/trace"));
            }
            if (!failure.screen_full) {
                EXPECT_TRUE(read_file(files[5]) == read_file(dir.path + "/screen"));
            }
        }
    }
}

// Started with a standard descriptor closed, the program gives that descriptor to no file
// of its own: what it says there is lost, never written into the trace. In fxpc,
// FXEDIT.COM's message to a closed standard output meets a write fault, as its own
// status (3) tells.
struct ClosedStream {
    const char *name;
    int closed;
    std::string keys;
    std::vector<std::string> args;
    int status, pc_status;
};

TEST(Run, AClosedStandardStreamNeverLandsInTheTrace) {
    const ClosedStream cases[] = {
        {"standard output, chip not detected", 1, "esc", {"--chip", "none"}, 1, 3},
        {"standard error, script ended", 2, "down", {}, 3, 3},
        {"both, chip not detected", -1, "esc", {"--chip", "none"}, 1, 3},
    };
    for (const Tool &tool : tools_with_fxsim_options()) {
        for (const ClosedStream &stream : cases) {
            SCOPED_TRACE(tool.name + ": " + stream.name);
            TempDir dir("fxedit-run");
            const std::string keys = dir.path + "/keys";
            write_file(keys, stream.keys);
            std::vector<std::string> args = {"--keys", keys, "--trace", dir.path + "/trace"};
            args.insert(args.end(), stream.args.begin(), stream.args.end());
            const FxsimResult usual = run_command(tool.command, args);
            args[3] = dir.path + "/closed.trace";
            Started started;
            started.closed =
                stream.closed < 0 ? std::vector<int>{1, 2} : std::vector<int>{stream.closed};
            const FxsimResult run = run_command(tool.command, args, started);
            EXPECT_EQ(run.status, tool.name == "fxpc" ? stream.pc_status : stream.status);
            EXPECT_TRUE(read_file(args[3]) == read_file(dir.path + "/trace"))
                << "the trace holds more than the transfers: " << read_file(args[3]).substr(0, 80);
        }
    }
}

} // namespace
