// The FXSET run over the simulated chip: show, apply a file, types, both, the round
// trip; the FM pass-through sends, held to the editor's closing writes; a bad file or a
// missing chip refused with not one port transfer or write. Then fxset's own main on it:
// standard output that fails, and the signals it holds.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chip/emu_register_ids.h"
#include "fx/fx_settings.h"
#include "fxsim_runner.h"
#include "shared/fxset/fxset_options.h"
#include "shared/posix/held_signals.h"
#include "shell/fxset.h"
#include "sim/sim_chip.h"
#include "test_files.h"
#include "transfers.h"

namespace {

std::string out_text, err_text;
unsigned transfers, writes;
std::vector<TraceLine> trace;

const FxsetOutput output = {"fxset", [](const char *text) { out_text += text; },
                            [](const char *text) { err_text += text; }};

// PTR of either layout at any of the four bases: detection writes those wherever it
// looks; every other port a chip answers at holds register data.
bool is_ptr(uint16_t port) {
    // The bases are 0x620, 0x640, 0x660 and 0x680. For 0x620 the two PTR ports are 0x0E22 and
    // 0x062E.
    for (uint16_t base = 0x620; base <= 0x680; base += 0x20) {
        if (port == base + 0x802 || port == base + 0x00E) {
            return true;
        }
    }
    return false;
}

void count(void *, bool write, uint16_t port, uint16_t value) {
    ++transfers;
    writes += write && !is_ptr(port);
    trace.push_back({write ? TraceLine::OUT : TraceLine::IN, port, value});
}

struct Result {
    FxsetStatus status;
    std::string out, err;
    unsigned transfers, writes; // writes: of register data, PTR aside
    std::vector<TraceLine> trace;
};

// One run on the chip as the last run left it.
Result fxset(const std::vector<const char *> &words, const std::string *file_text = nullptr,
             const char *failure = nullptr) {
    FxsetArgs args;
    std::string error;
    EXPECT_TRUE(fxset_read_options(static_cast<int>(words.size()), words.data(), &args, &error))
        << error;
    FxsetFile file = {{nullptr, 0}, failure, nullptr};
    if (file_text != nullptr) {
        file.text = {file_text->data(), file_text->size()};
    }
    out_text.clear();
    err_text.clear();
    transfers = writes = 0;
    trace.clear();
    sim_bus.observer = count;
    const FxsetStatus status = fxset_run(args, file, output);
    sim_bus.observer = nullptr;
    return {status, out_text, err_text, transfers, writes, trace};
}

class FxsetRun : public ::testing::Test {
  protected:
    // A present chip at base 0x620. Tests also call this midway for a fresh chip, because sim_bus
    // is global and keeps what earlier runs stored.
    void SetUp() override { sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false); }
};

std::string first_line(const std::string &text) {
    // The newline is kept, as the expected strings have it. Without a newline, npos + 1 wraps to 0
    // and the result is empty.
    return text.substr(0, text.find('\n') + 1);
}

// The line a show gives for a register, as the file writes it.
std::string line_of(const std::string &shown, const std::string &id) {
    // The newline in front and the blank behind match the id only as a whole first word, not
    // inside a value. The first line of the text can't match, which is no loss since a show starts
    // with its # line.
    const size_t at = shown.find("\n" + id + " ");
    // The length takes in the closing newline: with at = 10 and the next newline at 20, it is 10
    // characters from 11 to 20. An absent id gives an empty string.
    return at == std::string::npos ? "" : shown.substr(at + 1, shown.find('\n', at + 1) - at);
}

TEST_F(FxsetRun, ShowWritesTheSettingsFileAndWritesNoRegister) {
    // Copied before the run, so that the register words can be compared afterwards.
    const SimChip before = sim_bus.chip;
    const Result run = fxset({});
    EXPECT_EQ(run.status, FXSET_DONE);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(first_line(run.out), "# Chorus: custom, Reverb: custom, EQ: custom\n");
    // One # line and 47 register rows, the same 43 and 4 registers that a store writes.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 48);
    // 140d and 140e as the editor's start gives them, whatever the chip holds.
    EXPECT_EQ(line_of(run.out, "140d"), "140d 00008000\n");
    EXPECT_EQ(line_of(run.out, "140e"), "140e 00000000\n");
    EXPECT_EQ(line_of(run.out, "3409"), "3409 369b\n") << "the power-up word of 3409";
    EXPECT_GT(run.transfers, 0u);
    EXPECT_EQ(run.writes, 0u);
    // The write count sees the ports; this comparison also shows that the chip's own words stayed
    // as they were.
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
    // Registers the file does not name must come out of the store with the values they had before
    // it.
    for (const char *kept : {"3409", "1409", "2405", "361d"}) {
        EXPECT_EQ(line_of(after, kept), line_of(before, kept)) << kept;
    }
}

// The 12 EQ rows of a pair of levels, as a show of them writes them.
std::string eq_file(const char *bass, const char *treble) {
    // This stores the levels on the current chip, so a caller that needs a known state must power
    // it up again afterwards.
    fxset({"-b", bass, "-t", treble});
    const std::string shown = fxset({}).out;
    std::string file;
    for (const char *id : {"3601", "3611", "3411", "3413", "341b", "3607", "360b", "360d", "3617",
                           "3619", "3615", "361d"}) {
        // Each row brings its own newline, so the pieces join into a valid settings file.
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
    // Without this difference the last comparison could pass even if applying the file did
    // nothing.
    ASSERT_NE(fxset({}).out, shown);
    const Result applied = fxset({"saved.fx"}, &shown);
    EXPECT_EQ(applied.status, FXSET_DONE) << applied.err;
    EXPECT_EQ(fxset({}).out, shown);
}

// The writes only, as the trace writes them.
Transfers writes_of(const std::vector<TraceLine> &lines) {
    Transfers text;
    for (const TraceLine &line : lines) {
        if (line.kind == TraceLine::OUT) {
            text.push_back(out(line.port, line.value));
        }
    }
    return text;
}

// The send bytes channels 30 and 31 hold, as the sim holds them: reverb in PTRX 15..8,
// chorus in CSL 31..24.
struct Sends {
    unsigned reverb30, chorus30, reverb31, chorus31;
    bool operator==(const Sends &o) const {
        return reverb30 == o.reverb30 && chorus30 == o.chorus30 && reverb31 == o.reverb31 &&
               chorus31 == o.chorus31;
    }
};

Sends sends_held() {
    const auto byte = [](RegisterId id, unsigned shift) {
        return (sim_chip_dword(&sim_bus.chip, id) >> shift) & 0xFF;
    };
    return {byte(emu_channel(EMU_PTRX, 30), 8), byte(emu_channel(EMU_CSL, 30), 24),
            byte(emu_channel(EMU_PTRX, 31), 8), byte(emu_channel(EMU_CSL, 31), 24)};
}

// After the store, if any: the editor's closing writes on channels 30 and 31 (set-up,
// then the sends, 30 before 31, reverb before chorus), with the sends given, and a send
// not given read from channel 30 before the set-up clears it. Without a send neither
// channel is touched.
TEST_F(FxsetRun, SendsSetThePassThroughVoicesUpAsTheEditorLeavesThem) {
    // The editor left with ESC at once: its sends are 128 and 128.
    const FxsimResult editor = run_fxsim("esc");
    ASSERT_EQ(editor.status, 0) << editor.err;
    std::vector<TraceLine> closing = editor.after_last_key();
    ASSERT_GT(closing.size(), STORE_TRANSFERS);
    closing.erase(closing.begin(), closing.begin() + STORE_TRANSFERS);

    const uint16_t ptr = 0xE22, data0 = 0x620, data0_high = 0x622;
    // A send byte field of channel 30 read as its update reads it, without the writes.
    const auto held_read = [&](uint16_t pointer, uint16_t low, uint16_t high) {
        return Transfers{out(ptr, pointer), in(data0, low), in(data0_high, high)};
    };
    const std::string types = "Chorus: Chorus 1, Reverb: custom, EQ: custom";
    const std::string none = "Chorus: custom, Reverb: custom, EQ: custom";
    const struct {
        const char *name;
        std::vector<const char *> words;
        std::vector<const char *> before; // words of the same run without the sends
        Transfers reads;                  // the sends not given, read before the set-up
        std::string line;
        Sends held;
    } cases[] = {
        {"both, after a store",
         {"-c", "1", "--fm-reverb", "64", "--fm-chorus", "0"},
         {"-c", "1"},
         {},
         types + ", FM sends: reverb 64, chorus 0",
         {64, 0, 64, 0}},
        {"as the editor leaves them",
         {"-c", "1", "--fm-reverb=128", "/fc", "128"},
         {"-c", "1"},
         {},
         types + ", FM sends: reverb 128, chorus 128",
         {128, 128, 128, 128}},
        {"the chorus alone, no store: the reverb channel 30 held",
         {"--fm-chorus", "7"},
         {},
         held_read(0x3E, 0x5A11, 0x2222),
         none + ", FM sends: reverb 90, chorus 7",
         {90, 7, 90, 7}},
        {"the reverb alone, at the largest",
         {"--fm-reverb", "255", "-r", "2"},
         {"-r", "2"},
         held_read(0xFE, 0x4444, 0x3355),
         "Chorus: custom, Reverb: Room 2, EQ: custom, FM sends: reverb 255, chorus 51",
         {255, 51, 255, 51}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Channel 30 holds reverb 0x5A and chorus 0x33; channel 31 other bytes.
        sim_chip_set_dword(&sim_bus.chip, emu_channel(EMU_PTRX, 30), 0x22225A11);
        sim_chip_set_dword(&sim_bus.chip, emu_channel(EMU_CSL, 30), 0x33554444);
        sim_chip_set_dword(&sim_bus.chip, emu_channel(EMU_PTRX, 31), 0x00007700);
        sim_chip_set_dword(&sim_bus.chip, emu_channel(EMU_CSL, 31), 0x66000000);
        const SimChip start = sim_bus.chip;
        // The same run without the sends (with no words, a show): detection, the load and
        // the store, if any.
        const Result before = fxset(c.before);
        sim_bus.chip = start;
        const Result run = fxset(c.words);
        EXPECT_EQ(run.status, FXSET_DONE) << run.err;
        EXPECT_EQ(run.out, "FX Processor set: " + c.line + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(sends_held() == c.held);

        const auto at = [](const std::vector<TraceLine> &lines, size_t n) {
            return lines.begin() + static_cast<long>(std::min(n, lines.size()));
        };
        const std::vector<TraceLine> &all = run.trace;
        const size_t reads_end = before.trace.size() + c.reads.size();
        EXPECT_EQ(format_transfers({all.begin(), at(all, before.trace.size())}),
                  format_transfers(before.trace))
            << "the run without the sends comes first";
        EXPECT_EQ(format_transfers({at(all, before.trace.size()), at(all, reads_end)}), c.reads);
        // The editor's writes with these sends in the bytes of its last four writes to DATA0:
        // channel 30's reverb (low word) and chorus (high word), then channel 31's.
        std::vector<TraceLine> expected;
        for (const TraceLine &line : closing) {
            if (line.kind == TraceLine::OUT) {
                expected.push_back(line);
            }
        }
        ASSERT_GE(expected.size(), 12u);
        const unsigned bytes[] = {c.held.reverb30, c.held.chorus30, c.held.reverb31,
                                  c.held.chorus31};
        for (size_t k = 0; k < 4; ++k) {
            TraceLine &write = expected[expected.size() - 11 + 3 * k + k % 2];
            EXPECT_EQ(write.port, k % 2 == 0 ? data0 : data0_high);
            write.value = static_cast<uint16_t>((write.value & 0x00FF) | bytes[k] << 8);
        }
        EXPECT_EQ(writes_of({at(all, reads_end), all.end()}), writes_of(expected));
    }

    // Neither send: channels 30 and 31 as they were, and nothing after the store.
    SetUp();
    const Sends start = sends_held();
    const SimChip chip = sim_bus.chip;
    const Result run = fxset({"-c", "1"});
    EXPECT_EQ(run.out, "FX Processor set: " + types + "\n");
    EXPECT_EQ(run.writes, 43u + 2 * 4u) << "the store's writes and no more";
    EXPECT_TRUE(sends_held() == start);
    for (RegisterId voice :
         {EMU_CPF, EMU_PTRX, EMU_VTFT, EMU_PSST, EMU_CSL, EMU_CCCA, EMU_DCYSUSV, EMU_IFATN}) {
        for (unsigned channel : {30u, 31u}) {
            const RegisterId id = emu_channel(voice, channel);
            EXPECT_EQ(sim_chip_dword(&sim_bus.chip, id), sim_chip_dword(&chip, id))
                << std::hex << id;
        }
    }
}

// A chip that stops answering during the set-up: the store and the sends are written all
// the same, and the run says so on standard error with status 1.
TEST(FxsetSends, AChipThatStopsAnsweringIsNoSuccess) {
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, true);
    const Result run = fxset({"--fm-reverb", "64", "--fm-chorus", "0"});
    EXPECT_EQ(run.status, FXSET_NOT_DETECTED);
    EXPECT_EQ(run.err, "fxset: the chip did not answer during the FM pass-through set-up\n");
    EXPECT_EQ(run.out, "FX Processor set: Chorus: custom, Reverb: custom, EQ: custom, FM sends: "
                       "reverb 64, chorus 0\n");
    EXPECT_TRUE(sends_held() == (Sends{64, 0, 64, 0}));
}

TEST_F(FxsetRun, ABadFileIsRefusedBeforeAnyTransfer) {
    const std::string no_register = "no register line: the file is empty or holds comments only\n";
    const struct {
        std::string text;
        std::string err;
    } cases[] = {
        {"2403 1234\n9999 1\n", "fxset: 'bad.fx', line 2: unknown register 9999\n"},
        {"2403 1\r\n\r\n2403 2\r\n",
         "fxset: 'bad.fx', line 3: register 2403 already given on line 1\n"},
        {"# wide\n2403 12345\n", "fxset: 'bad.fx', line 2: the value of register 2403 has more "
                                 "than 4 digits\n"},
        {"2403 1 2\n", "fxset: 'bad.fx', line 1: unexpected text after the value\n"},
        {std::string(FX_SETTINGS_MAX_BYTES + 1, '\n'), "fxset: 'bad.fx': larger than 4096 bytes\n"},
        {std::string("\xff\xfe"
                     "2\0"
                     "4\0",
                     6),
         "fxset: 'bad.fx': UTF-16 text: save the file as plain text\n"},
        // No register line: no setting, whatever the chip would be given.
        {"", "fxset: 'bad.fx': " + no_register},
        {"# saved by hand\n\n  \t \r\n# nothing yet\n", "fxset: 'bad.fx': " + no_register},
        {"\xef\xbb\xbf\r\n", "fxset: 'bad.fx': " + no_register},
        {"\x1a"
         "2403 1\n",
         "fxset: 'bad.fx': " + no_register},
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
    EXPECT_EQ(unreadable.err, "fxset: 'gone.fx': No such file or directory\n");
    EXPECT_EQ(unreadable.transfers, 0u);
    // The name as the core quotes it: one line, no escape sequence.
    const Result named = fxset({"a\x1b]0;b\x07\n.fx"}, nullptr, "No such file or directory");
    EXPECT_EQ(named.err, "fxset: 'a\\x1b]0;b\\x07\\x0a.fx': No such file or directory\n");
}

// A plain TEST, since the FxsetRun fixture would power up a present chip. Transfers are not
// checked against zero here, because looking for the chip itself uses the ports.
TEST(FxsetNoChip, TheEditorsMessageAndNoWrite) {
    sim_chip_power_up(&sim_bus.chip, false, 0x620, false, false);
    // No words asks for a show and the reverb type for a store; both must end in the same way.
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
// The usage text's lists: the reverb column starts at column 31 whatever the length of
// the chorus name before it, and each line goes out whole.
TEST(FxsetUsage, TheTypeListsStandInTwoColumns) {
    std::vector<std::string> pieces;
    static std::vector<std::string> *collected;
    collected = &pieces;
    fxset_write_types({"fxset", [](const char *text) { collected->push_back(text); }, nullptr});
    std::string text;
    for (const std::string &piece : pieces) {
        EXPECT_EQ(piece.back(), '\n') << piece;
        text += piece;
    }
    EXPECT_EQ(text, "Chorus types:                 Reverb types:\n"
                    "  1 Chorus 1                    1 Room 1\n"
                    "  2 Chorus 2                    2 Room 2\n"
                    "  3 Chorus 3                    3 Room 3\n"
                    "  4 Chorus 4                    4 Hall 1\n"
                    "  5 Feedback                    5 Hall 2\n"
                    "  6 Flanger                     6 Plate\n"
                    "  7 Short Delay                 7 Delay\n"
                    "  8 Short Delay + Feedback      8 Panning Delay\n"
                    "Bass and treble levels (dB): -12 -8 -6 -4 -2 0 +2 +4 +6 +8 +10 +12\n");
}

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
        // Refused before the ports are reached.
        {{"--fm-reverb", "256"},
         false,
         0,
         2,
         "",
         "fxset: not an FM reverb level: '256' (0 to 255)\n",
         0},
        {{"--fm-chorus"}, false, 0, 2, "", "fxset: --fm-chorus needs an FM chorus level\n", 0},
        // The store, the set-up (29 writes besides PTR's) and the sends (8).
        {{"-c", "1", "--fm-reverb", "64", "--fm-chorus", "0"},
         false,
         0,
         0,
         set_line.substr(0, set_line.size() - 1) + ", FM sends: reverb 64, chorus 0\n",
         "",
         51 + 29 + 8},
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
        const bool ran = c.status != 2 && (c.args.empty() || c.args[0] == "-c");
        EXPECT_EQ(read_file(dir.file("writes")), ran ? std::to_string(c.writes) + "\n" : "");
    }
}

// A run with a shell's redirection of standard output ("> FILE", ">> FILE").
int run_redirected(const std::vector<std::string> &command, const std::string &redirect,
                   const std::string &err) {
    std::vector<std::string> args = {"-c", "exec \"$@\" " + redirect, "sh"};
    args.insert(args.end(), command.begin(), command.end());
    return run_program("/bin/sh", args, "/dev/null", "/dev/null", err);
}

// Standard output that is FXSET's settings file itself (the shell has emptied it, or
// appends to it), or fxsim's card file: refused in one line with status 2 before the chip
// is touched, the file as the shell left it. A closed standard output is one that fails:
// status 3, one line, as for a full disk.
TEST(FxsetProgram, StandardOutputThatIsTheFileOrClosed) {
    TempDir dir("fxset-stdout");
    const std::string file = dir.file("hall.fx");
    const std::string card = dir.file("my.card");
    const std::string trace_path = dir.file("trace");
    const std::string saved = "2403 1234\n";
    const std::string same = "it is standard output too; give the output a file of its own\n";
    const struct {
        std::string name;
        std::vector<std::string> command;
    } programs[] = {
        {"fxset", {FXSET_ON_SIM_PATH}},
        {"fxsim", {FXSIM_PATH, "--trace", trace_path, "--fxset"}},
    };
    for (const auto &program : programs) {
        SCOPED_TRACE(program.name);
        const auto with = [&](std::vector<std::string> words) {
            words.insert(words.begin(), program.command.begin(), program.command.end());
            return words;
        };
        // Refused: no register written (fxset's count of them), no transfer in fxsim's trace.
        const auto untouched = [&] {
            const std::string counted = read_file(dir.file("writes"));
            EXPECT_TRUE(counted == "" || counted == "0\n") << counted;
            EXPECT_EQ(read_file(trace_path), "");
        };
        setenv("FXSET_SIM_WRITES", dir.file("writes").c_str(), 1);
        for (const char *redirect : {"> ", ">> "}) {
            SCOPED_TRACE(redirect);
            write_file(file, saved);
            std::remove(dir.file("writes").c_str());
            std::remove(trace_path.c_str());
            EXPECT_EQ(run_redirected(with({file, "-c", "1"}), redirect + file, dir.file("err")), 2);
            EXPECT_EQ(read_file(dir.file("err")), program.name + ": '" + file + "': " + same);
            EXPECT_EQ(read_file(file), redirect[1] == '>' ? saved : "");
            untouched();
        }
        if (program.name == "fxsim") {
            write_file(card, saved);
            const std::vector<std::string> at_card = {FXSIM_PATH, "--card", card, "--fxset"};
            EXPECT_EQ(run_redirected(at_card, ">> " + card, dir.file("err")), 2);
            EXPECT_EQ(read_file(dir.file("err")), "fxsim: standard output is the card file '" +
                                                      card +
                                                      "' too; give the output a file of its own\n");
            EXPECT_EQ(read_file(card), saved);
        }

        const std::string closed = program.name + ": standard output: Bad file descriptor\n";
        for (const std::vector<std::string> &words :
             std::vector<std::vector<std::string>>{{}, {"-c", "1"}, {"--help"}, {"--version"}}) {
            SCOPED_TRACE(words.empty() ? "show" : words[0]);
            std::remove(dir.file("writes").c_str());
            const std::vector<std::string> all = with(words);
            const int status = run_program(all[0], {all.begin() + 1, all.end()}, "/dev/null",
                                           dir.file("out"), dir.file("err"), {1});
            EXPECT_EQ(status, 3);
            EXPECT_EQ(read_file(dir.file("err")), closed);
            // The set is stored whole; its line is what is lost.
            if (program.name == "fxset" && words.size() == 2) {
                EXPECT_EQ(read_file(dir.file("writes")), "51\n");
            }
        }
        unsetenv("FXSET_SIM_WRITES");

        // What a refusal repeats, quoted as every host program's messages quote.
        const std::string name = dir.file("caf\xc3\xa9\x1b]0;x\x07.fx");
        const std::vector<std::string> missing = with({name});
        EXPECT_EQ(run_program(missing[0], {missing.begin() + 1, missing.end()}, "/dev/null",
                              dir.file("out"), dir.file("err")),
                  2);
        EXPECT_EQ(read_file(dir.file("err")), program.name + ": '" +
                                                  dir.file("caf\xc3\xa9\\x1b]0;x\\x07.fx") +
                                                  "': No such file or directory\n");
        const std::vector<std::string> type = with({"-r", "hall\r2"});
        EXPECT_EQ(run_program(type[0], {type.begin() + 1, type.end()}, "/dev/null", dir.file("out"),
                              dir.file("err")),
                  2);
        EXPECT_EQ(read_file(dir.file("err")),
                  program.name + ": not a reverb type: 'hall\\x0d2' (1 to 8 or a name)\n");
    }
}
#endif

// fxsim's own options after --fxset are refused by name, with where they belong.
TEST(FxsimFxset, FxsimsOptionsAfterFxsetAreNamedAsFxsims) {
    const std::string before = " is fxsim's option: give it before --fxset\n";
    const std::string editors = " is fxsim's option: FXSET takes no keys and draws no screen\n";
    const struct {
        std::vector<std::string> words; // after --fxset
        std::string err;
    } cases[] = {
        {{"--card", "my.card"}, "fxsim: --card" + before},
        {{"--trace", "t"}, "fxsim: --trace" + before},
        {{"--chip", "none"}, "fxsim: --chip" + before},
        {{"--registers", "r.fx"}, "fxsim: --registers" + before},
        {{"--ptr-stuck"}, "fxsim: --ptr-stuck" + before},
        {{"--ptr-stuck=1"}, "fxsim: --ptr-stuck" + before},
        {{"hall.fx", "--CARD=my.card"}, "fxsim: --CARD" + before},
        {{"--keys", "k"}, "fxsim: --keys" + editors},
        {{"--screen", "s"}, "fxsim: --screen" + editors},
        {{"--normal-color", "1f"}, "fxsim: --normal-color" + editors},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::vector<std::string> args = {"--fxset"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const FxsimResult run = run_fxsim_raw(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // After "--" every word is FXSET's file.
    const FxsimResult file = run_fxsim_raw({"--fxset", "--", "--card"});
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(file.err, "fxsim: '--card': No such file or directory\n");
}

} // namespace
