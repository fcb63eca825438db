// The FXSET run over the simulated chip: show, apply a file, types, both, the round
// trip; a bad file or a missing chip refused with not one port transfer or write. Then
// fxset's own main on it: standard output that fails, and the signals it holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fx/fx_settings.h"
#include "platform/linux/fxset_options.h"
#include "platform/posix/held_signals.h"
#include "shell/fxset.h"
#include "sim/sim_chip.h"
#include "test_files.h"

namespace {

std::string out_text, err_text;
unsigned transfers, writes;

const FxsetOutput output = {[](const char *text) { out_text += text; },
                            [](const char *text) { err_text += text; }};

// PTR of either layout at any of the four bases: detection writes those wherever it
// looks; every other port a chip answers at holds register data.
bool is_ptr(uint16_t port) {
    for (uint16_t base = 0x620; base <= 0x680; base += 0x20) {
        if (port == base + 0x802 || port == base + 0x00E) {
            return true;
        }
    }
    return false;
}

void count(void *, bool write, uint16_t port, uint16_t) {
    ++transfers;
    writes += write && !is_ptr(port);
}

struct Result {
    FxsetStatus status;
    std::string out, err;
    unsigned transfers, writes; // writes: of register data, PTR aside
};

// One run on the chip as the last run left it.
Result fxset(const std::vector<const char *> &words, const std::string *file_text = nullptr,
             const char *failure = nullptr) {
    FxsetArgs args;
    std::string error;
    EXPECT_TRUE(fxset_read_options(static_cast<int>(words.size()), words.data(), &args, &error))
        << error;
    FxsetFile file = {nullptr, 0, failure};
    if (file_text != nullptr) {
        file.text = file_text->data();
        file.length = file_text->size();
    }
    out_text.clear();
    err_text.clear();
    transfers = writes = 0;
    sim_bus.observer = count;
    const FxsetStatus status = fxset_run("fxset", args, file, output);
    sim_bus.observer = nullptr;
    return {status, out_text, err_text, transfers, writes};
}

class FxsetRun : public ::testing::Test {
  protected:
    void SetUp() override { sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false); }
};

std::string first_line(const std::string &text) {
    return text.substr(0, text.find('\n') + 1);
}

// The line a show gives for a register, as the file writes it.
std::string line_of(const std::string &shown, const std::string &id) {
    const size_t at = shown.find("\n" + id + " ");
    return at == std::string::npos ? "" : shown.substr(at + 1, shown.find('\n', at + 1) - at);
}

TEST_F(FxsetRun, ShowWritesTheSettingsFileAndWritesNoRegister) {
    const SimChip before = sim_bus.chip;
    const Result run = fxset({});
    EXPECT_EQ(run.status, FXSET_DONE);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(first_line(run.out), "# Chorus: custom, Reverb: custom, EQ: custom\n");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 48);
    // 140d and 140e as the editor's start gives them, whatever the chip holds.
    EXPECT_EQ(line_of(run.out, "140d"), "140d 00008000\n");
    EXPECT_EQ(line_of(run.out, "140e"), "140e 00000000\n");
    EXPECT_EQ(line_of(run.out, "3409"), "3409 369b\n") << "the power-up word of 3409";
    EXPECT_GT(run.transfers, 0u);
    EXPECT_EQ(run.writes, 0u);
    EXPECT_EQ(std::memcmp(before.words, sim_bus.chip.words, sizeof before.words), 0);
}

TEST_F(FxsetRun, FileValuesGoOverTheChipsInOneStore) {
    const std::string before = fxset({}).out;
    const std::string file = "2403 1234\n140a 0badcafe # a 32-bit register in full\n";
    const Result run = fxset({"my.fx"}, &file);
    EXPECT_EQ(run.status, FXSET_DONE) << run.err;
    EXPECT_EQ(run.out, "FX Processor set: Chorus: custom, Reverb: custom, EQ: custom\n");
    // One store: each 16-bit register once, each 32-bit one in two words.
    EXPECT_EQ(run.writes, 43u + 2 * 4u);
    const std::string after = fxset({}).out;
    EXPECT_EQ(line_of(after, "2403"), "2403 1234\n");
    EXPECT_EQ(line_of(after, "140a"), "140a 0badcafe\n");
    for (const char *kept : {"3409", "1409", "2405", "361d"}) {
        EXPECT_EQ(line_of(after, kept), line_of(before, kept)) << kept;
    }
}

// The 12 EQ rows of a pair of levels, as a show of them writes them.
std::string eq_file(const char *bass, const char *treble) {
    fxset({"-b", bass, "-t", treble});
    const std::string shown = fxset({}).out;
    std::string file;
    for (const char *id : {"3601", "3611", "3411", "3413", "341b", "3607", "360b", "360d", "3617",
                           "3619", "3615", "361d"}) {
        file += line_of(shown, id);
    }
    return file;
}

TEST_F(FxsetRun, TypesAndFileThenTypes) {
    const struct {
        const char *name;
        std::vector<const char *> words;
        std::string file; // empty: none
        const char *holds;
    } cases[] = {
        {"types",
         {"-c", "3", "--reverb", "hall2", "--bass", "+4"},
         "",
         "Chorus: Chorus 3, Reverb: Hall 2, EQ: bass +4 dB, treble 0 dB"},
        {"the file's chorus row, then the chorus type over it",
         {"set.fx", "--chorus", "Flanger"},
         "3409 0001\n",
         "Chorus: Flanger, Reverb: custom, EQ: custom"},
        {"a file saved by Windows Notepad, its UTF-8 byte-order mark first",
         {"notepad.fx", "-r", "2"},
         "\xef\xbb\xbf" + eq_file("+8", "+2"),
         "Chorus: custom, Reverb: Room 2, EQ: bass +8 dB, treble +2 dB"},
        {"a treble level keeps the bass the file gives",
         {"eq.fx", "-t", "-8"},
         eq_file("+8", "+2"),
         "Chorus: custom, Reverb: custom, EQ: bass +8 dB, treble -8 dB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const Result run = fxset(c.words, c.file.empty() ? nullptr : &c.file);
        EXPECT_EQ(run.status, FXSET_DONE) << run.err;
        EXPECT_EQ(run.out, std::string("FX Processor set: ") + c.holds + "\n");
        EXPECT_EQ(first_line(fxset({}).out), std::string("# ") + c.holds + "\n");
    }
}

TEST_F(FxsetRun, WhatAShowGivesAppliedToAnotherChipShowsTheSame) {
    fxset({"-c", "5", "-r", "7", "-b", "-2", "-t", "+10"});
    const std::string shown = fxset({}).out;
    SetUp();
    fxset({"-c", "1", "-r", "1"});
    ASSERT_NE(fxset({}).out, shown);
    const Result applied = fxset({"saved.fx"}, &shown);
    EXPECT_EQ(applied.status, FXSET_DONE) << applied.err;
    EXPECT_EQ(fxset({}).out, shown);
}

TEST_F(FxsetRun, ABadFileIsRefusedBeforeAnyTransfer) {
    const struct {
        std::string text;
        std::string err;
    } cases[] = {
        {"2403 1234\n9999 1\n", "fxset: bad.fx, line 2: unknown register 9999\n"},
        {"2403 1\r\n\r\n2403 2\r\n",
         "fxset: bad.fx, line 3: register 2403 already given on line 1\n"},
        {"# wide\n2403 12345\n", "fxset: bad.fx, line 2: the value of register 2403 has more "
                                 "than 4 digits\n"},
        {"2403 1 2\n", "fxset: bad.fx, line 1: unexpected text after the value\n"},
        {std::string(FX_SETTINGS_MAX_BYTES + 1, '\n'), "fxset: bad.fx: larger than 4096 bytes\n"},
        {std::string("\xff\xfe"
                     "2\0"
                     "4\0",
                     6),
         "fxset: bad.fx: UTF-16 text: save the file as plain text\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.err);
        const Result run = fxset({"bad.fx", "-c", "1"}, &c.text);
        EXPECT_EQ(run.status, FXSET_REFUSED);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.transfers, 0u);
    }
    const Result unreadable = fxset({"gone.fx"}, nullptr, "No such file or directory");
    EXPECT_EQ(unreadable.status, FXSET_REFUSED);
    EXPECT_EQ(unreadable.err, "fxset: gone.fx: No such file or directory\n");
    EXPECT_EQ(unreadable.transfers, 0u);
}

TEST(FxsetNoChip, TheEditorsMessageAndNoWrite) {
    sim_chip_power_up(&sim_bus.chip, false, 0x620, false, false);
    for (const std::vector<const char *> &words :
         std::vector<std::vector<const char *>>{{}, {"-r", "2"}}) {
        const Result run = fxset(words);
        EXPECT_EQ(run.status, FXSET_NOT_DETECTED);
        EXPECT_EQ(run.err, "\nERROR: EMU8000 not detected!\n\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.writes, 0u);
    }
}

// The signals held during a run and the status they give after it, as the process's own
// signals: raised while held, some ignored as nohup and background jobs start.
TEST(HeldSignals, TheLowestEndingSignalThatCameGivesTheStatus) {
    const struct {
        const char *what;
        std::vector<int> raised;
        int ignored; // 0: none
        int status;
    } cases[] = {
        {"none came", {}, 0, 0},
        {"SIGTERM", {SIGTERM}, 0, 128 + SIGTERM},
        {"SIGINT", {SIGINT}, 0, 128 + SIGINT},
        {"SIGHUP", {SIGHUP}, 0, 128 + SIGHUP},
        {"SIGQUIT", {SIGQUIT}, 0, 128 + SIGQUIT},
        {"the lowest of several", {SIGTERM, SIGINT}, 0, 128 + SIGINT},
        {"an ignored one counts for nothing", {SIGHUP}, SIGHUP, 0},
        {"past an ignored one", {SIGHUP, SIGTERM}, SIGHUP, 128 + SIGTERM},
    };
    sigset_t before;
    sigprocmask(SIG_SETMASK, nullptr, &before);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        struct sigaction kept = {};
        if (c.ignored != 0) {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigaction(c.ignored, &ignore, &kept);
        }
        held_signals_block();
        for (int signal_number : c.raised) {
            raise(signal_number);
        }
        EXPECT_EQ(held_signals_end_status(), c.status);
        sigset_t pending;
        sigpending(&pending);
        for (int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            EXPECT_FALSE(sigismember(&pending, signal_number)) << "left pending: " << signal_number;
        }
        if (c.ignored != 0) {
            sigaction(c.ignored, &kept, nullptr);
        }
        sigprocmask(SIG_SETMASK, &before, nullptr);
    }
}

#ifdef FXSET_ON_SIM_PATH
// fxset as a shell runs it, on a simulated chip whose ports it is given: standard output
// to a file or to /dev/full (a disk that is full), a signal it sends itself at its first
// port transfer, that is while the chip is read and written.
TEST(FxsetProgram, AFailedOutputGivesStatus3AndAHeldSignal128PlusIt) {
    const std::string full = "No space left on device";
    const std::string set_line = "FX Processor set: Chorus: Chorus 1, Reverb: custom, EQ: custom\n";
    const struct {
        std::vector<std::string> args;
        bool to_full;
        int signal_number; // 0: none
        int status;
        std::string out_start, err;
        unsigned writes; // of register data, PTR aside
    } cases[] = {
        {{}, false, 0, 0, "# Chorus: custom", "", 0},
        {{}, true, 0, 3, "", "fxset: standard output: " + full + "\n", 0},
        {{"-c", "1"}, false, 0, 0, set_line, "", 51},
        // The store is made; its line is what is lost.
        {{"-c", "1"}, true, 0, 3, "", "fxset: standard output: " + full + "\n", 51},
        {{"--help"}, true, 0, 3, "", "fxset: standard output: " + full + "\n", 0},
        {{"--version"}, true, 0, 3, "", "fxset: standard output: " + full + "\n", 0},
        // The store and its line, then the signal's status.
        {{"-c", "1"}, false, SIGTERM, 128 + SIGTERM, set_line, "", 51},
        {{"-c", "1"}, false, SIGINT, 128 + SIGINT, set_line, "", 51},
        {{"-c", "1"}, false, SIGHUP, 128 + SIGHUP, set_line, "", 51},
        {{}, false, SIGTERM, 128 + SIGTERM, "# Chorus: custom", "", 0},
        {{"-c", "1"},
         true,
         SIGTERM,
         128 + SIGTERM,
         "",
         "fxset: standard output: " + full + "\n",
         51},
    };
    TempDir dir("fxset-program");
    for (const auto &c : cases) {
        std::string what;
        for (const std::string &arg : c.args) {
            what += arg + " ";
        }
        what += c.to_full ? "> /dev/full" : "> file";
        what += c.signal_number != 0 ? ", signal " + std::to_string(c.signal_number) : "";
        SCOPED_TRACE(what);
        setenv("FXSET_SIM_WRITES", dir.file("writes").c_str(), 1);
        if (c.signal_number != 0) {
            setenv("FXSET_SIM_SIGNAL", std::to_string(c.signal_number).c_str(), 1);
        }
        std::remove(dir.file("writes").c_str());
        const std::string out = c.to_full ? "/dev/full" : dir.file("out");
        const int status =
            run_program(FXSET_ON_SIM_PATH, c.args, "/dev/null", out, dir.file("err"));
        unsetenv("FXSET_SIM_SIGNAL");
        unsetenv("FXSET_SIM_WRITES");
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(read_file(dir.file("err")), c.err);
        if (!c.to_full) {
            EXPECT_EQ(read_file(out).rfind(c.out_start, 0), 0u) << read_file(out);
        }
        const bool ran = c.args.empty() || c.args[0] == "-c";
        EXPECT_EQ(read_file(dir.file("writes")), ran ? std::to_string(c.writes) + "\n" : "");
    }
}
#endif

} // namespace
