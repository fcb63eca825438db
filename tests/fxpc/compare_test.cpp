// FXEDIT.COM in fxpc against fxsim: the same key script and options give the same exit
// status, byte-identical trace and snapshot files, the same standard output (with the
// CR LF that DOS output carries) and the same complaint on standard error.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

struct Comparison {
    std::string name;
    std::string keys;
    std::vector<std::string> args;
    int status; // what both must exit with, so that a case runs as it means to
};

// Test names and messages show the case by its name.
void PrintTo(const Comparison &c, std::ostream *os) {
    *os << c.name;
}

std::string repeated(const std::string &token, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += token + " ";
    }
    return text;
}

// Where two files first differ, by line, so that a difference in a long trace reads.
::testing::AssertionResult same_file(const char *what, const std::string &got,
                                     const std::string &expected) {
    if (got == expected) {
        return ::testing::AssertionSuccess();
    }
    size_t line = 1, start = 0;
    for (size_t i = 0; i < got.size() && i < expected.size() && got[i] == expected[i]; ++i) {
        if (got[i] == '\n') {
            ++line;
            start = i + 1;
        }
    }
    auto line_at = [start](const std::string &text) {
        return start >= text.size() ? std::string("(end of file)")
                                    : text.substr(start, text.find('\n', start) - start);
    };
    return ::testing::AssertionFailure()
           << what << " differs from line " << line << ": fxpc '" << line_at(got) << "', fxsim '"
           << line_at(expected) << "' (" << got.size() << " and " << expected.size() << " bytes)";
}

std::string with_dos_line_ends(const std::string &text) {
    std::string dos;
    for (char c : text) {
        if (c == '\n') {
            dos += '\r';
        }
        dos += c;
    }
    return dos;
}

std::string renamed(std::string text, const std::string &from, const std::string &to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// Each test-note setting pushed past both ends of its range, by 5 and by 1, with the
// step by 5 clamped next to each end: keys small down, small up, large down, large up.
std::string audition_bounds(const char *small_down, const char *small_up, const char *large_down,
                            const char *large_up, int large_steps) {
    return repeated(large_up, large_steps) + "snap " + repeated(small_up, 2) + "snap " +
           small_down + " " + large_up + " snap " + repeated(large_down, 2 * large_steps) +
           "snap " + repeated(small_down, 2) + "snap " + small_up + " " + large_down + " snap esc";
}

std::vector<Comparison> comparisons() {
    std::vector<Comparison> cases = {
        // Detection: the empty bus, and the chip at each base and layout.
        {"NotDetected", "esc", {"--chip", "none"}, 1},
        {"NotDetectedNormalColor1e", "esc", {"--chip", "none", "--normal-color", "1e"}, 1},
        // The selection, wrapping at both ends.
        {"Selection", "up snap down down snap " + repeated("down", 47) + "snap esc", {}, 0},
        // Enter entries: a value, corrections, the forms the reader takes, no digit,
        // too many digits, keys without a character inside an entry, a snap in one.
        {"EnterValue", "enter \"1f\" enter snap esc", {}, 0},
        {"EnterCorrections",
         "down enter \"12\" backspace \"3\" left \"45\" enter snap backspace enter backspace "
         "enter snap esc",
         {},
         0},
        {"EnterForms",
         "enter \" -1\" enter down enter \"0x7\" enter down enter \"+a\" enter down enter \"zz\" "
         "enter down enter enter down enter \"12345\" enter snap esc",
         {},
         0},
        {"EnterExtendedKeys", "enter \"1\" up \"2\" right f1 \"3\" enter snap esc", {}, 0},
        {"EnterSnapInside", "enter \"a\" snap \"b\" enter esc", {}, 0},
        // E0h typed in an entry is a character shown, not the first code of a grey key.
        {"EnterE0", "enter 0xe0 snap \"1\" enter snap esc", {}, 0},
        // The chorus registers: an entry keeps the high half, + and - carry into it.
        {"ChorusCarryUp", "down down down enter \"ffff\" enter + snap - - snap esc", {}, 0},
        {"ChorusBorrow", "down down down down down down - snap + snap down up - - snap esc", {}, 0},
        {"ChorusEveryRow",
         "down down down enter \"ffff\" enter + down enter \"fffe\" enter + + down enter "
         "\"ffff\" enter + down enter \"0\" enter - snap esc",
         {},
         0},
        {"StepsWrap",
         "enter \"ffff\" enter + snap - snap down enter \"0\" enter - snap esc",
         {},
         0},
        // The test note: on and off, the sample, each setting at its bounds.
        {"NoteAndSample", "space snap z snap space snap z snap space esc", {}, 0},
        {"PanBounds", audition_bounds(".", "/", ">", "?", 53), {}, 0},
        {"ReverbSendBounds", audition_bounds("[", "]", "{", "}", 53), {}, 0},
        {"ChorusSendBounds", audition_bounds(";", "'", ":", "0x22", 53), {}, 0},
        {"AttenuationBounds", audition_bounds("k", "l", "K", "L", 53), {}, 0},
        {"PitchBounds", audition_bounds("o", "p", "O", "P", 2460), {}, 0},
        // ESC with the note sounding, and with its settings changed.
        {"EscNoteSounding", "space esc", {}, 0},
        {"EscNoteSoundingChanged", "space z ] ] ' k p esc", {}, 0},
        // Keys that do nothing, codes beyond ASCII, and E0h, which a BIOS gives for the
        // grey keys.
        {"IdleKeys", "tab f1 home end right left ctrl-c x 0x7f 0xe0 0xff snap esc", {}, 0},
        // The key script running out: between keys, in an entry, between the two codes
        // of an extended key, before the first key, with only a snap.
        {"ScriptEndsAfterKeys", "down +", {}, 3},
        {"ScriptEndsNoteSounding", "space", {}, 3},
        {"ScriptEndsInEntry", "enter \"1\"", {}, 3},
        {"ScriptEndsInExtendedKey", "down 0x00", {}, 3},
        {"ScriptEmpty", "", {}, 3},
        {"ScriptOnlySnap", "snap", {}, 3},
        // The chip that stops answering in the pass-through set-up: status 1.
        {"PtrStuck", "space ] esc", {"--ptr-stuck"}, 1},
        // The colour of the screen the program starts on.
        {"NormalColor1e", "snap down snap esc", {"--normal-color", "1e"}, 0},
        {"NormalColor70ScriptEnds", "down", {"--normal-color", "70"}, 3},
    };
    for (const char *base : {"0x620", "0x640", "0x660", "0x680"}) {
        for (const char *layout : {"", ":compact"}) {
            const std::string chip = std::string(base) + layout;
            std::string name = std::string("Chip") + (base + 2) + (*layout ? "Compact" : "");
            cases.push_back({name, "down + snap space esc", {"--chip", chip}, 0});
        }
    }
    return cases;
}

class Compare : public ::testing::TestWithParam<Comparison> {};

TEST_P(Compare, FxeditComMatchesFxsim) {
    const Comparison &c = GetParam();
    const ToolRun sim = run_fxsim_files(c.keys, c.args);
    const ToolRun pc = run_fxpc_files(FXEDIT_COM_PATH, c.keys, c.args);
    ASSERT_EQ(sim.status, c.status) << sim.err;
    EXPECT_EQ(pc.status, sim.status) << pc.err;
    ASSERT_FALSE(sim.trace.empty());
    ASSERT_FALSE(sim.screen.empty());
    EXPECT_TRUE(same_file("the trace", pc.trace, sim.trace));
    EXPECT_TRUE(same_file("the screen file", pc.screen, sim.screen));
    EXPECT_EQ(pc.out, with_dos_line_ends(sim.out));
    EXPECT_EQ(pc.err, renamed(sim.err, "fxsim", "fxpc"));
}

TEST(Compare, KeysFromStandardInput) {
    const std::string keys = "down enter \"1f\" enter snap esc";
    TempDir dir("fxpc-test");
    const ToolRun sim = run_raw(
        FXSIM_PATH,
        {"--keys", "-", "--trace", dir.file("sim.trace"), "--screen", dir.file("sim.screen")},
        keys);
    const ToolRun pc = run_raw(FXPC_PATH,
                               {FXEDIT_COM_PATH, "--keys", "-", "--trace", dir.file("pc.trace"),
                                "--screen", dir.file("pc.screen")},
                               keys);
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(pc.status, 0) << pc.err;
    EXPECT_TRUE(
        same_file("the trace", read_file(dir.file("pc.trace")), read_file(dir.file("sim.trace"))));
    EXPECT_TRUE(same_file("the screen file", read_file(dir.file("pc.screen")),
                          read_file(dir.file("sim.screen"))));
    EXPECT_NE(read_file(dir.file("pc.trace")).find("key 66\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Compare, ::testing::ValuesIn(comparisons()),
                         [](const ::testing::TestParamInfo<Comparison> &param) {
                             return param.param.name;
                         });

} // namespace
