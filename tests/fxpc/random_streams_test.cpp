// FXEDIT.COM in fxpc against fxsim on random key streams from a fixed seed: every key
// the program knows, keys it does not, value entries with anything typed into them,
// snapshots anywhere, streams that end with ESC and streams that run out. Each stream
// must give both the same exit status and byte-identical trace and snapshot files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

// Key script tokens a stream is drawn from: the editor's keys (its type keys too) and the
// test note's, the commonest weighted up by appearing more than once.
const char *const tokens[] = {
    "up",    "down",  "up",   "down", "left", "right", "home",      "end",    "f1",
    "enter", "enter", "+",    "-",    "+",    "-",     "space",     "z",      ".",
    "/",     ">",     "?",    "[",    "]",    "{",     "}",         ";",      "'",
    ":",     "0x22",  "k",    "l",    "K",    "L",     "o",         "p",      "O",
    "P",     "0",     "7",    "f",    "x",    "g",     "backspace", "tab",    "ctrl-c",
    "0x00",  "0xe0",  "0xff", "0x7f", "snap", "snap",  "\"-1\"",    "\"0x\"", "esc",
    "c",     "C",     "r",    "R",    "b",    "B",     "t",         "T"};

struct Stream {
    std::string keys;
    std::vector<std::string> args;
};

Stream random_stream(std::mt19937 &random) {
    const std::vector<std::vector<std::string>> chips = {
        {}, {"--chip", "0x660:compact"}, {"--chip", "0x680"}, {"--chip", "none"}};
    Stream stream;
    stream.args = chips[std::uniform_int_distribution<size_t>(0, chips.size() - 1)(random)];
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
        stream.args.insert(stream.args.end(), {"--normal-color", "1e"});
    }
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    std::uniform_int_distribution<size_t> pick(0, std::size(tokens) - 1);
    for (int i = 0; i < length; ++i) {
        stream.keys += tokens[pick(random)];
        stream.keys += ' ';
    }
    // Most streams leave the editor; the others run out, in any state.
    if (std::uniform_int_distribution<int>(0, 4)(random) != 0) {
        stream.keys += "enter esc esc";
    }
    return stream;
}

// The 300 streams of one seed, in slices that ctest runs side by side; each slice draws
// every stream before its own, so that a stream is the same whatever the slicing.
const int STREAMS = 300;
const int SLICES = 10;

class RandomStreams : public ::testing::TestWithParam<int> {};

TEST_P(RandomStreams, FxeditComLeavesFxsimsTraceAndSnapshots) {
    std::mt19937 random(20261222);
    const int first = GetParam() * STREAMS / SLICES;
    const int end = (GetParam() + 1) * STREAMS / SLICES;
    for (int n = 0; n < end; ++n) {
        const Stream stream = random_stream(random);
        if (n < first) {
            continue;
        }
        std::string options;
        for (const std::string &arg : stream.args) {
            options += " " + arg;
        }
        SCOPED_TRACE("stream " + std::to_string(n) + ":" + options + " keys: " + stream.keys);
        const ToolRun fxsim = run_fxsim_files(stream.keys, stream.args);
        const ToolRun fxpc = run_fxpc_files(FXEDIT_COM_PATH, stream.keys, stream.args);
        ASSERT_EQ(fxpc.status, fxsim.status);
        ASSERT_TRUE(fxpc.trace == fxsim.trace) << "traces differ";
        ASSERT_TRUE(fxpc.screen == fxsim.screen) << "snapshots differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeded, RandomStreams, ::testing::Range(0, SLICES),
                         [](const auto &named) { return "Slice" + std::to_string(named.param); });

} // namespace
