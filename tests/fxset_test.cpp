// The FXSET run over the simulated chip: show, apply a file, types, both, the round
// trip; a bad file or a missing chip refused with not one port transfer or write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fx/fx_settings.h"
#include "shell/fxset.h"
#include "sim/sim_chip.h"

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
    FxsetArgsError error;
    EXPECT_TRUE(
        fxset_parse_args(static_cast<int>(words.size()), words.data(), FXSET_LINUX, &args, &error))
        << error.message;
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

} // namespace
