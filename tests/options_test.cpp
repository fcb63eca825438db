// Bad input is refused with the reason, exit status 2, before the chip is touched.
#include <gtest/gtest.h>

#include "fxsim_runner.h"

namespace {

struct Refusal {
    const char *name;
    std::vector<std::string> args;
    std::string keys;
    std::string named; // what the one line on standard error must mention
};

TEST(Options, BadInputIsRefusedBeforeAnyTransfer) {
    const Refusal cases[] = {
        {"unknown option", {"--colour"}, "esc", "'--colour'"},
        {"positional argument", {"extra"}, "esc", "'extra'"},
        {"base off the list", {"--chip", "0x600"}, "esc", "'0x600'"},
        {"base with a bad layout", {"--chip", "0x620:tiny"}, "esc", "'0x620:tiny'"},
        {"chip without a value", {"--chip"}, "esc", "option --chip needs a value"},
        {"colour not hex", {"--normal-color", "zz"}, "esc", "'zz'"},
        {"colour too wide", {"--normal-color", "1e7"}, "esc", "'1e7'"},
        {"flag with a value", {"--ptr-stuck=yes"}, "esc", "--ptr-stuck"},
        {"unknown key name", {}, "down\nenter\npgup\n", "line 3: cannot read token 'pgup'"},
        {"code too wide", {}, "0x1ff esc", "line 1: cannot read token '0x1ff'"},
        {"code without digits", {}, "0x esc", "line 1: cannot read token '0x'"},
        {"unclosed quote", {}, "# typed\n\"1f esc\n", "line 2: cannot read token '\"1f esc'"},
    };
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const FxsimResult run = run_fxsim(refusal.keys, refusal.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(refusal.named), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_FALSE(run.trace_created) << "the trace is opened only after every check";
    }
}

TEST(Options, UnreadableKeyScriptIsRefused) {
    const FxsimResult run = run_fxsim_raw({"--keys", "/nonexistent/keys"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("'/nonexistent/keys'"), std::string::npos) << run.err;
}

TEST(Options, UnwritableTraceIsRefused) {
    const FxsimResult run = run_fxsim_raw({"--keys", "-", "--trace", "/nonexistent/trace"}, "esc");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("'/nonexistent/trace'"), std::string::npos) << run.err;
}

} // namespace
