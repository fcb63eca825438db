// The ending signals: held while the program runs, as fxsim holds them, and taken at its
// next key wait, or where it stands when it comes to none; the trace and the final
// snapshot are kept and the status is 128 + the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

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

} // namespace
