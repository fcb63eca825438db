// The editor on each start colour: every screen is the one it shows on light grey on
// black, text and cursor alike, with the normal colour wherever that one has 07 and the
// normal colour made bright wherever it has 0F. Through fxsim and, where the emulated PC
// is built, FXEDIT.COM (run_fxsim holds the two byte for byte).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "fxsim_runner.h"

namespace {

// Every kind of redraw: labels that lose the selection going down and up, a value
// stepped, a value while it is typed and after, the type texts stepped, the status row's
// fields and the sample's name, and every value, the type texts and row 49 as Tab
// swaps in the start values and back.
const char *const KEYS =
    "snap down down snap up snap + snap enter \"1f\" snap enter snap c snap r R "
    "snap b t snap ] ] . snap z snap up snap tab snap tab snap esc";

struct StartColour {
    const char *start; // the attribute under the cursor at start
    uint8_t normal;    // what the editor draws in where it draws in 07 on 07
    uint8_t bright;    // and where it draws in 0F
};

void PrintTo(const StartColour &c, std::ostream *os) {
    *os << c.start;
}

const StartColour start_colours[] = {
    {"07", 0x07, 0x0f}, {"17", 0x17, 0x1f},
    {"70", 0x70, 0x7f}, // black on grey: the bright label white on grey
    {"0a", 0x0a, 0x0f}, {"1e", 0x1e, 0x1f},
    {"0f", 0x0f, 0x0e},                     // already white: the bright label yellow
    {"1f", 0x1f, 0x1e}, {"9e", 0x1e, 0x1f}, // blinking off
    {"f0", 0x70, 0x7f}, {"44", 0x07, 0x0f}, // red on red, unreadable: light grey on black
};

std::string hex(uint8_t attribute) {
    char text[3];
    std::snprintf(text, sizeof text, "%02x", attribute);
    return text;
}

// The attributes of a row of the light grey run as they must read on the start colour.
std::string on_start_colour(const std::string &grey_row, const StartColour &c) {
    std::string row;
    for (size_t at = 0; at + 1 < grey_row.size(); at += 2) {
        const std::string attribute = grey_row.substr(at, 2);
        EXPECT_TRUE(attribute == "07" || attribute == "0f")
            << "light grey on black draws in 07 and 0F only, not " << attribute;
        row += hex(attribute == "0f" ? c.bright : c.normal);
    }
    return row;
}

const FxsimResult &grey_run() {
    static const FxsimResult run = run_fxsim(KEYS);
    return run;
}

class StartColours : public testing::TestWithParam<StartColour> {};

TEST_P(StartColours, EveryScreenIsTheLightGreyOneInTheNormalColour) {
    const StartColour &c = GetParam();
    const FxsimResult &grey = grey_run();
    ASSERT_EQ(grey.status, 0) << grey.err;
    const FxsimResult run = run_fxsim(KEYS, {"--normal-color", c.start});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.snapshots.size(), grey.snapshots.size());
    // The closing screen is the BIOS's blank 80x25 mode with the closing lines in the
    // normal colour, not the editor's: its text only.
    EXPECT_EQ(run.final.text, grey.final.text);
    int bright_cells = 0, rows_differing = 0;
    for (size_t i = 0; i < run.snapshots.size(); ++i) {
        const Snapshot &shot = run.snapshots[i], &was = grey.snapshots[i];
        SCOPED_TRACE(shot.label);
        ASSERT_EQ(shot.text, was.text);
        EXPECT_EQ(shot.cursor_x, was.cursor_x);
        EXPECT_EQ(shot.cursor_y, was.cursor_y);
        ASSERT_EQ(shot.attrs.size(), was.attrs.size());
        for (size_t row = 0; row < shot.attrs.size(); ++row) {
            const std::string expected = on_start_colour(was.attrs[row], c);
            // A few rows tell the fault; every row of every snapshot would bury it.
            if (shot.attrs[row] != expected && ++rows_differing <= 4) {
                ADD_FAILURE() << "row " << row + 1 << "\n  is " << shot.attrs[row] << "\n  on "
                              << c.start << " must be " << expected;
            }
            for (size_t at = 0; at + 1 < was.attrs[row].size(); at += 2) {
                bright_cells += was.attrs[row].compare(at, 2, "0f") == 0;
            }
        }
    }
    EXPECT_EQ(rows_differing, 0) << "rows whose attributes differ";
    // The selected label on every screen of the editor, and the text being typed.
    EXPECT_GT(bright_cells, 0);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartColours, testing::ValuesIn(start_colours),
                         [](const testing::TestParamInfo<StartColour> &param) {
                             return std::string("Start") + param.param.start;
                         });

} // namespace
