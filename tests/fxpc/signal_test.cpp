// The ending signals: held while the program runs, as fxsim holds them, and taken at its
// next key wait, or where it stands when it comes to none; the trace and the final
// snapshot are kept and the status is 128 + the signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"
#include "tool_runner.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// mov dx,0620h; mov ax,1234h; out dx,ax
const Bytes OUT_1234 = {0xBA, 0x20, 0x06, 0xB8, 0x34, 0x12, 0xEF};
const std::string OUT_LINE = "out 0620 1234\n";

std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> all;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        all.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return all;
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// A program that never comes to a key wait is ended where it stands.
TEST_P(EndingSignal, EndsALoopKeepingTraceAndSnapshot) {
    TempDir dir("fxpc-test");
    Bytes code = OUT_1234;
    code.insert(code.end(), {0xEB, 0xFE}); // jmp $
    const ToolRun run = run_fxpc_signalled(write_com(dir, "LOOP.COM", code), "esc", {}, GetParam());
    EXPECT_EQ(run.killed_by, 0);
    EXPECT_EQ(run.status, 128 + GetParam()) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.trace, OUT_LINE);
    EXPECT_EQ(run.screen.rfind("== final rows 25 cursor 1,1\n", 0), 0u) << run.screen;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &param) {
                             return std::string(param.param == SIGTERM  ? "Term"
                                                : param.param == SIGINT ? "Interrupt"
                                                                        : "Hangup");
                         });

// A program that waits for keys is ended at a key wait, between its port sequences,
// however far it got: the trace is whole rounds of three transfers and a key, then the
// three of the round the signal ended.
TEST(EndingSignal, TakenAtAKeyWait) {
    TempDir dir("fxpc-test");
    Bytes code;
    for (int i = 0; i < 3; ++i) {
        code.insert(code.end(), OUT_1234.begin(), OUT_1234.end());
    }
    const size_t loop_size = code.size() + 6;
    code.insert(code.end(), {0xB4, 0x10, 0xCD, 0x16, 0xEB}); // mov ah,10h; int 16h; jmp back
    code.push_back(static_cast<uint8_t>(-static_cast<int>(loop_size)));
    std::string keys;
    for (int i = 0; i < 200000; ++i) {
        keys += "a ";
    }
    const ToolRun run = run_fxpc_signalled(write_com(dir, "KEYS.COM", code), keys, {}, SIGTERM);
    ASSERT_EQ(run.status, 143) << run.err;
    EXPECT_EQ(run.killed_by, 0);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> trace = lines(run.trace);
    ASSERT_EQ(trace.size() % 4, 3u);
    for (size_t i = 0; i < trace.size(); ++i) {
        ASSERT_EQ(trace[i], i % 4 == 3 ? "key 61" : "out 0620 1234") << "line " << i + 1;
    }
    EXPECT_NE(run.screen.find("== final rows 25"), std::string::npos);
}

struct Ending {
    int status;
    std::string err;
};

// A run that reaches ESC while its screen file is a pipe nobody reads, of one page, so
// that the final snapshot waits in the closing of the files; SIGTERM comes during that
// wait.
Ending signalled_in_closing_wait(const std::vector<std::string> &command) {
    TempDir dir("fxpc-closing");
    const std::string keys = dir.file("keys"), fifo = dir.file("screen"), err = dir.file("err");
    write_file(keys, "esc\n");
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    EXPECT_GE(reader, 0);
    const int capacity = fcntl(reader, F_SETPIPE_SZ, 4096);
    EXPECT_GT(capacity, 0);
    std::vector<std::string> words = command;
    words.insert(words.end(), {"--keys", keys, "--screen", fifo});
    const pid_t pid = fork();
    if (pid == 0) {
        const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(to, 2);
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The final snapshot is larger than the pipe: the run waits once the pipe is full.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int queued = 0;
    while ((ioctl(reader, FIONREAD, &queued) != 0 || queued < capacity) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(queued, capacity) << "the pipe never filled";
    // Time to come to the wait once the pipe is full.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    const int status = wait_for(pid, std::chrono::seconds(30));
    close(reader);
    return {status, read_file(err)};
}

// fxpc ends a run as fxsim does: a signal during the closing wait for a file that takes
// nothing drops the rest of it, says so, and the status is 128 + the signal, not 0 as if
// every file were whole.
TEST(EndingSignal, InTheClosingWaitIsToldAsFxsimTellsIt) {
    const Ending sim = signalled_in_closing_wait({FXSIM_PATH});
    const Ending pc = signalled_in_closing_wait({FXPC_PATH, FXEDIT_COM_PATH});
    EXPECT_EQ(sim.status, 128 + SIGTERM) << sim.err;
    EXPECT_EQ(pc.status, sim.status) << pc.err;
    for (const Ending *ending : {&sim, &pc}) {
        EXPECT_NE(ending->err.find("had not taken its last"), std::string::npos) << ending->err;
    }
}

} // namespace
