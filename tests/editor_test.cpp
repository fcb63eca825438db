// The editor through whole headless runs: what the screen shows and what reaches the
// chip before each key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "fx/fx.h"
#include "fxsim_runner.h"
#include "register_rows.h"
#include "transfers.h"

namespace {

// The chip at 0x620, standard layout.
const uint16_t PTR = 0xE22, DATA1 = 0xA20, DATA2 = 0xA22;

using Row = RegisterRow;
const auto &rows = register_rows;

// One full store: for each row its pointer, then its word (or low word to DATA1 and
// high word to DATA2). Returns the words written per row (high << 16 | low for dwords),
// or fails the test.
std::vector<uint32_t> store_pass(const std::vector<TraceLine> &slice) {
    std::vector<uint32_t> words;
    EXPECT_EQ(slice.size(), STORE_TRANSFERS) << "a pass writes all 47 registers";
    size_t at = 0;
    auto next = [&](uint16_t port) -> uint16_t {
        if (at >= slice.size()) {
            ADD_FAILURE() << "the pass ends early";
            return 0;
        }
        const TraceLine &line = slice[at++];
        EXPECT_EQ(line.kind, TraceLine::OUT) << "transfer " << at;
        EXPECT_EQ(line.port, port) << "transfer " << at;
        return line.value;
    };
    for (const Row &row : rows) {
        EXPECT_EQ(next(PTR), row.pointer) << row.label;
        if (row.dword) {
            const uint32_t low = next(DATA1);
            words.push_back(static_cast<uint32_t>(next(DATA2)) << 16 | low);
        } else {
            words.push_back(next(row.data2 ? DATA2 : DATA1));
        }
    }
    return words;
}

std::vector<TraceLine> head(const std::vector<TraceLine> &slice, size_t count) {
    return std::vector<TraceLine>(slice.begin(),
                                  slice.begin() + static_cast<long>(std::min(count, slice.size())));
}

std::vector<TraceLine> tail(const std::vector<TraceLine> &slice, size_t count) {
    return std::vector<TraceLine>(slice.end() - static_cast<long>(std::min(count, slice.size())),
                                  slice.end());
}

size_t key_count(const FxsimResult &run) {
    size_t keys = 0;
    for (const TraceLine &line : run.trace) {
        keys += line.kind == TraceLine::KEY;
    }
    return keys;
}

// Row 49: the keys, or while comparing how to go back.
const std::string HINTS =
    "F1 help  Enter value  +/- step  c r b t types  Space note  Tab compare  ESC done";
const std::string COMPARING =
    "Comparing with the start: Tab goes back to yours, Enter keeps the start values";

std::string hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
    return text;
}

TEST(Editor, FirstPaint) {
    const FxsimResult run = run_fxsim("snap esc");
    ASSERT_EQ(run.snapshots.size(), 1u);
    const Snapshot &shot = run.snapshots[0];
    // Detection, silencing, loading and the test note's set-up come before the pass.
    const std::vector<uint32_t> words = store_pass(tail(run.before_key(0), STORE_TRANSFERS));
    EXPECT_EQ(shot.rows, 50);
    EXPECT_EQ(shot.cursor_x, 24);
    EXPECT_EQ(shot.cursor_y, 1);
    for (int r = 0; r < 47; ++r) {
        const int y = r + 1;
        SCOPED_TRACE(rows[r].label);
        // The power-up pattern holds no type.
        const char *type = r == 0    ? "    Chorus: custom"
                           : r == 7  ? "    Reverb: custom"
                           : r == 35 ? "    EQ: custom"
                                     : "";
        EXPECT_EQ(shot.row(y), std::string(rows[r].label) +
                                   std::string(23 - std::strlen(rows[r].label), ' ') +
                                   hex4(words[static_cast<size_t>(r)]) + type);
        for (int x = 1; x <= 80; ++x) {
            const bool selected_label = r == 0 && x <= static_cast<int>(std::strlen(rows[r].label));
            ASSERT_EQ(shot.attr(x, y), selected_label ? 0x0f : 0x07) << "column " << x;
        }
    }
    EXPECT_EQ(shot.row(48), "");
    EXPECT_EQ(HINTS.size(), 80u);
    EXPECT_EQ(shot.row(49), HINTS);
    for (int x = 1; x <= 80; ++x) {
        ASSERT_EQ(shot.attr(x, 49), 0x07) << "row 49, column " << x;
    }
    // Rows 5 and 6 start from fixed values, whatever the chip held.
    EXPECT_EQ(words[5], 0x00008000u);
    EXPECT_EQ(words[6], 0x00000000u);
}

// Each key wait of the command loop follows a full store; keys read inside the line
// reader and the second code of an extended key follow nothing.
TEST(Editor, EveryPassStoresAllRegistersBeforeItsKeyWait) {
    const FxsimResult run =
        run_fxsim("x up down + - ctrl-c left enter 1 2 backspace enter } space esc");
    // Key lines in order: x 0 48 0 50 + - 03 0 4b 0d 31 32 08 0d 7d 20 1b
    const bool loop_wait[] = {true,  true, false, true,  false, true,  true, true, true,
                              false, true, false, false, false, false, true, true, true};
    for (size_t key = 0; key < std::size(loop_wait); ++key) {
        SCOPED_TRACE("key " + std::to_string(key));
        std::vector<TraceLine> slice = run.before_key(key);
        if (key == 0 || key == 16 || key == 17) {
            // The opening's writes, or an audition key's own, come before the store.
            slice = tail(slice, STORE_TRANSFERS);
        }
        if (loop_wait[key]) {
            store_pass(slice);
        } else {
            EXPECT_TRUE(slice.empty()) << format_transfers(slice).size() << " transfers";
        }
    }
}

struct Entry {
    const char *name;
    std::string keys;  // typed after Enter, before the closing Enter
    const char *shown; // nullptr: unchanged
};

TEST(Editor, HexEntryOnAReverbRow) {
    const Entry entries[] = {
        {"hex digits", "\"1f\"", "001f"},
        {"minus one", "\"-1\"", "ffff"},
        {"0x prefix", "\"0x12\"", "0012"},
        {"stops at a non-digit", "\"12g\"", "0012"},
        {"leading blank", "\" 7\"", "0007"},
        {"no digit first", "\"g12\"", nullptr},
        {"empty line", "", nullptr},
        {"fifth character dropped", "\"12345\"", "1234"},
        {"backspace", "\"12\" backspace 3", "0013"},
        {"left arrow edits", "\"12\" left 3", "0013"},
        {"other extended keys ignored", "1 up 2 f1 3", "0123"},
        {"esc is a character", "esc 1", nullptr},
        {"upper case digits", "\"BEEF\"", "beef"},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.name);
        // Row 7 (screen row 8) is the first reverb register.
        const std::string keys =
            "down down down down down down down snap enter " + entry.keys + " enter snap esc";
        const FxsimResult run = run_fxsim(keys);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 2u);
        const std::string before = run.snapshots[0].cells(24, 8, 4);
        const std::string shown = entry.shown != nullptr ? entry.shown : before;
        EXPECT_EQ(run.snapshots[1].cells(24, 8, 57),
                  shown + "    Reverb: custom" + std::string(35, ' '));
        EXPECT_EQ(run.snapshots[1].attr(24, 8), 0x07);
        // ESC is followed by the driver's write-back, whose store begins with the edited value.
        EXPECT_EQ(hex4(store_pass(head(run.after_last_key(), STORE_TRANSFERS))[7]), shown);
    }
}

TEST(Editor, TypedTextIsEchoedInWhite) {
    const FxsimResult run = run_fxsim("enter \"ab\" snap enter esc");
    const Snapshot &typing = run.snapshots.at(0);
    EXPECT_EQ(typing.row(1), "3409  Chs Mod. Volume  ab");
    EXPECT_EQ(typing.attr(24, 1), 0x0f);
    EXPECT_EQ(typing.attr(25, 1), 0x0f);
    EXPECT_EQ(typing.attr(26, 1), 0x0f); // cleared to the end of the line in white
    EXPECT_EQ(typing.cursor_x, 26);
}

// The words each pass wrote for one row, pass by pass.
std::vector<uint32_t> row_history(const FxsimResult &run, int row) {
    std::vector<uint32_t> history;
    for (size_t key = 1; key < key_count(run); ++key) {
        std::vector<TraceLine> slice = run.before_key(key);
        if (slice.size() == STORE_TRANSFERS) {
            history.push_back(store_pass(slice)[static_cast<size_t>(row)]);
        }
    }
    return history;
}

TEST(Editor, PlusAndMinusWrapAtTheSlotWidth) {
    // Reverb row 7: ffff + gives 0000, then - gives ffff again.
    {
        const FxsimResult run =
            run_fxsim("down down down down down down down enter \"ffff\" enter + snap - snap esc");
        EXPECT_EQ(run.snapshots.at(0).cells(24, 8, 4), "0000");
        EXPECT_EQ(run.snapshots.at(1).cells(24, 8, 4), "ffff");
    }
    // Chorus row 3: the carry out of the low half reaches the chip's high half.
    {
        const FxsimResult run = run_fxsim("down down down snap enter \"ffff\" enter + snap esc");
        const std::vector<uint32_t> history = row_history(run, 3);
        ASSERT_GE(history.size(), 3u);
        const uint32_t loaded = history.front();
        EXPECT_EQ(history[history.size() - 2], (loaded & 0xFFFF0000u) | 0xFFFF);
        EXPECT_EQ(history.back(), (loaded & 0xFFFF0000u) + 0x10000);
        EXPECT_EQ(run.snapshots.at(1).cells(24, 4, 4), "0000");
    }
    // Chorus row 6 starts at 0: minus sets all 32 bits.
    {
        const FxsimResult run = run_fxsim("down down down down down down - snap esc");
        EXPECT_EQ(row_history(run, 6).back(), 0xFFFFFFFFu);
        EXPECT_EQ(run.snapshots.at(0).cells(24, 7, 4), "ffff");
    }
    // Row 0 is a 16-bit register: the chip receives the low half only.
    {
        const FxsimResult run = run_fxsim("enter \"ffff\" enter + snap esc");
        EXPECT_EQ(row_history(run, 0).back(), 0x0000u);
        EXPECT_EQ(run.snapshots.at(0).cells(24, 1, 4), "0000");
    }
}

TEST(Editor, EntryOnAChorusRowKeepsTheHighHalf) {
    const FxsimResult run = run_fxsim("down down down enter \"1f\" enter esc");
    const std::vector<uint32_t> history = row_history(run, 3);
    ASSERT_GE(history.size(), 2u);
    EXPECT_NE(history.front() & 0xFFFF0000u, 0u) << "the simulated chip's high half is not zero";
    EXPECT_EQ(history.back(), (history.front() & 0xFFFF0000u) | 0x001F);
}

TEST(Editor, SelectionWrapsAtBothEnds) {
    const FxsimResult run = run_fxsim("up snap down snap esc");
    const Snapshot &on_last = run.snapshots.at(0);
    EXPECT_EQ(on_last.cursor_y, 47);
    EXPECT_EQ(on_last.attr(1, 47), 0x0f);
    EXPECT_EQ(on_last.attr(1, 1), 0x07);
    const Snapshot &on_first = run.snapshots.at(1);
    EXPECT_EQ(on_first.cursor_y, 1);
    EXPECT_EQ(on_first.attr(1, 1), 0x0f);
    EXPECT_EQ(on_first.attr(1, 47), 0x07);
}

// Keys without an action change neither the screen nor anything but the rewrite.
TEST(Editor, KeysWithoutAnActionDoNothing) {
    // 0x00 0x0f is Shift-Tab, an extended key: not Tab; 0x00 0x3c is F2.
    const char *keys[] = {"left", "right", "0x00 0x3c", "ctrl-c", "0x00 0x0f", "0x01", "q"};
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        const FxsimResult run = run_fxsim(std::string("snap ") + key + " snap esc");
        ASSERT_EQ(run.status, 0);
        ASSERT_EQ(run.snapshots.size(), 2u);
        EXPECT_EQ(run.snapshots[0].text, run.snapshots[1].text);
        EXPECT_EQ(run.snapshots[0].attrs, run.snapshots[1].attrs);
        EXPECT_EQ(run.snapshots[1].cursor_y, 1);
        // Only the rewrite follows the key, before the wait for ESC.
        store_pass(run.before_key(key_count(run) - 1));
    }
}

TEST(Editor, LabelsLeftBehindAreRedrawnInTheNormalColour) {
    const FxsimResult run = run_fxsim("down snap esc", {"--normal-color", "1e"});
    const Snapshot &shot = run.snapshots.at(0);
    EXPECT_EQ(shot.attr(1, 1), 0x1e) << "left behind: the normal colour, as never selected";
    EXPECT_EQ(shot.attr(1, 2), 0x1f) << "selected: white on the blue background";
    EXPECT_EQ(shot.attr(1, 3), 0x1e) << "never selected: the normal colour";
    EXPECT_EQ(shot.attr(24, 1), 0x1e);
    EXPECT_EQ(shot.attr(80, 48), 0x1e);
    EXPECT_EQ(shot.row(49), HINTS);
    EXPECT_EQ(shot.attr(1, 49), 0x1e) << "the hints: the normal colour";
    EXPECT_EQ(shot.attr(80, 49), 0x1e);
    EXPECT_EQ(shot.attr(1, 50), 0x1e);
}

// Tab swaps the set the chip plays and the screen shows with the set of the run's start.

// The words of the first pass: the values at the start, rows 5 and 6 as loaded.
std::vector<uint32_t> start_words(const FxsimResult &run) {
    return store_pass(tail(run.before_key(0), STORE_TRANSFERS));
}

// The words of the pass after the key at index `key` (from 0), before the next key wait.
std::vector<uint32_t> words_after_key(const FxsimResult &run, size_t key) {
    return store_pass(run.before_key(key + 1));
}

void expect_same_screen(const Snapshot &shot, const Snapshot &was) {
    EXPECT_EQ(shot.text, was.text);
    EXPECT_EQ(shot.attrs, was.attrs);
    EXPECT_EQ(shot.cursor_x, was.cursor_x);
    EXPECT_EQ(shot.cursor_y, was.cursor_y);
}

// Edits in every group (the chorus type stepped, then row 1, the reverb type, the EQ),
// then Tab and Tab again, on two start colours. No entry: it leaves blanks in the entry
// colour behind its value, which a run without it would not show.
TEST(Editor, TabSwapsTheValuesOnTheChipAndTheScreenBothWays) {
    for (const char *colour : {"07", "1e"}) {
        SCOPED_TRACE(colour);
        // Keys from 0: c 00 50 + r t tab tab esc.
        const FxsimResult run =
            run_fxsim("c down + r t snap tab snap tab snap esc", {"--normal-color", colour});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 3u);
        const std::vector<uint32_t> start = start_words(run);
        const std::vector<uint32_t> mine = words_after_key(run, 5);
        for (FxGroup group : {FX_CHORUS, FX_REVERB, FX_EQ}) {
            EXPECT_NE(std::vector<uint32_t>(start.begin() + FxGroupRows[group],
                                            start.begin() + FxGroupRows[group + 1]),
                      std::vector<uint32_t>(mine.begin() + FxGroupRows[group],
                                            mine.begin() + FxGroupRows[group + 1]))
                << "the edits changed group " << int{group};
        }
        EXPECT_EQ(words_after_key(run, 6), start) << "comparing: the start values reach the chip";
        EXPECT_EQ(words_after_key(run, 7), mine) << "back: the user's values";
        EXPECT_EQ(store_pass(head(run.after_last_key(), STORE_TRANSFERS)), mine) << "stored at ESC";

        // Comparing, the screen is the one a run that changed nothing shows with the same
        // selection, save row 49; back, it is the user's screen again.
        const FxsimResult unchanged = run_fxsim("down snap esc", {"--normal-color", colour});
        const Snapshot &before = run.snapshots[0], &comparing = run.snapshots[1];
        Snapshot expected = unchanged.snapshots.at(0);
        expected.text[48] = COMPARING;
        expect_same_screen(comparing, expected);
        EXPECT_EQ(comparing.row(1).substr(23, 4), hex4(start[0]));
        EXPECT_EQ(comparing.row(49), COMPARING);
        EXPECT_EQ(before.row(49), HINTS);
        expect_same_screen(run.snapshots[2], before);
    }
}

// While comparing, the editing keys are keys without an action: the screen stays, the
// start values reach the chip, and Tab brings back the user's values as they were.
TEST(Editor, EditingKeysDoNothingWhileComparing) {
    const char *keys[] = {"+", "-", "c", "C", "r", "R", "b", "B", "t", "T"};
    for (const char *key : keys) {
        SCOPED_TRACE(key);
        // Keys from 0: enter 1 f enter tab KEY tab esc.
        const FxsimResult run =
            run_fxsim(std::string("enter \"1f\" enter tab snap ") + key + " snap tab snap esc");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 3u);
        ASSERT_EQ(key_count(run), 8u) << "Enter opened no entry";
        expect_same_screen(run.snapshots[1], run.snapshots[0]);
        const std::vector<uint32_t> start = start_words(run);
        EXPECT_EQ(words_after_key(run, 5), start);
        const std::vector<uint32_t> mine = words_after_key(run, 3);
        EXPECT_EQ(words_after_key(run, 6), mine);
        EXPECT_EQ(run.snapshots[2].cells(24, 1, 4), "001f");
    }
}

// Enter while comparing makes the start values the user's: the screen stays but for row
// 49, the next passes and ESC store the start values, and a later Tab compares them
// with themselves.
TEST(Editor, EnterWhileComparingKeepsTheStartValues) {
    // Keys from 0: enter 1 f enter c tab enter tab esc.
    const FxsimResult run = run_fxsim("enter \"1f\" enter c tab snap enter snap tab snap esc");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.snapshots.size(), 3u);
    const std::vector<uint32_t> start = start_words(run);
    ASSERT_NE(words_after_key(run, 4), start) << "the user's values differ from the start";

    const Snapshot &comparing = run.snapshots[0], &kept = run.snapshots[1];
    EXPECT_EQ(comparing.row(49), COMPARING);
    Snapshot expected = comparing;
    expected.text[48] = HINTS;
    expect_same_screen(kept, expected);
    EXPECT_EQ(words_after_key(run, 6), start) << "the pass after Enter";

    // Tab now shows the start values beside themselves: only row 49 changes.
    expected.text[48] = COMPARING;
    expect_same_screen(run.snapshots[2], expected);
    EXPECT_EQ(words_after_key(run, 7), start);

    const std::vector<TraceLine> closing = run.after_last_key();
    ASSERT_GE(closing.size(), STORE_TRANSFERS);
    EXPECT_EQ(
        store_pass(std::vector<TraceLine>(closing.begin(), closing.begin() + STORE_TRANSFERS)),
        start)
        << "ESC stores the start values, now the user's";
}

// Home and End select the first and the last register, PgDn the next group's first and
// PgUp the group's first or the group before's, round at both ends, as Up and Down do
// and while comparing too; row 49 stays.
TEST(Editor, HomeEndAndPagesSelectRowsAndGroups) {
    const struct {
        const char *from; // keys that select the row the key starts from
        const char *key;
        int selected; // screen row after it
    } cases[] = {
        {"", "home", 1},          {"", "end", 47},          {"", "pgdn", 8},
        {"", "pgup", 36},         {"down down", "pgup", 1}, {"down down", "pgdn", 8},
        {"pgdn", "pgdn", 36},     {"pgdn", "pgup", 1},      {"pgdn down", "pgup", 8},
        {"end", "pgdn", 1},       {"end", "pgup", 36},      {"end", "home", 1},
        {"pgdn pgdn", "pgup", 8}, {"end", "end", 47},       {"tab end", "pgup", 36},
    };
    for (const auto &c : cases) {
        const std::string keys = std::string(c.from) + " " + c.key;
        SCOPED_TRACE(keys);
        const FxsimResult run = run_fxsim(keys + " snap esc");
        ASSERT_EQ(run.status, 0) << run.err;
        const Snapshot &shot = run.snapshots.at(0);
        EXPECT_EQ(shot.cursor_y, c.selected);
        EXPECT_EQ(shot.cursor_x, 24);
        for (int y = 1; y <= 47; ++y) {
            ASSERT_EQ(shot.attr(1, y), y == c.selected ? 0x0f : 0x07) << "label of row " << y;
        }
        EXPECT_EQ(shot.row(49), std::string(c.from).rfind("tab", 0) == 0 ? COMPARING : HINTS);
        // The key itself writes nothing but the pass.
        store_pass(run.before_key(key_count(run) - 1));
    }
}

// F1 or h shows the panel of keys on rows 1 to 22 with the cursor at its top; the next
// key, whatever it is, closes it and does nothing else: the screen is back byte for
// byte, and every pass, the panel's too, writes the 47 registers.
TEST(Editor, F1ShowsTheKeysAndTheNextKeyPutsTheScreenBack) {
    const struct {
        const char *name;
        const char *before;  // keys before the panel
        const char *opening; // F1 or h
        const char *closing; // the key that closes it: its action is not taken
        const char *options;
    } cases[] = {
        {"F1 on row 1, closed by Down", "", "f1", "down", ""},
        {"h, closed by ESC", "", "h", "esc", ""},
        {"h below the panel, closed by +", "end", "h", "+", ""},
        {"F1 on row 8, closed by Tab", "pgdn enter \"1f\" enter c", "f1", "tab", ""},
        {"F1 while comparing, closed by Enter", "c tab", "f1", "enter", ""},
        {"F1 in another colour, closed by F1", "down down", "f1", "f1", "1e"},
        {"h on row 22, closed by Space",
         "pgdn down down down down down down down down down down "
         "down down down down",
         "h", "space", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        if (*c.options != '\0') {
            args = {"--normal-color", c.options};
        }
        const FxsimResult run = run_fxsim(std::string(c.before) + " snap " + c.opening + " snap " +
                                              c.closing + " snap esc",
                                          args);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 3u);
        const Snapshot &before = run.snapshots[0], &panel = run.snapshots[1];
        expect_same_screen(run.snapshots[2], before);

        EXPECT_EQ(panel.row(1), "Any key closes this panel");
        EXPECT_EQ(panel.cursor_x, 1);
        EXPECT_EQ(panel.cursor_y, 1);
        const int normal = *c.options != '\0' ? 0x1e : 0x07;
        for (int y = 1; y <= 22; ++y) {
            for (int x = 1; x <= 80; ++x) {
                ASSERT_EQ(panel.attr(x, y), normal) << "column " << x << " of row " << y;
            }
        }
        for (int y = 23; y <= 50; ++y) {
            EXPECT_EQ(panel.row(y), before.row(y)) << "row " << y;
        }
        for (const std::string key :
             {"Up, Down", "Home, End", "PgUp, PgDn", "Enter", "+ -", "c C  r R", "b B  t T", "Tab",
              "Space", ". /    > ?", "[ ]    { }", "; '    : \"", "k l    K L", "o p    O P",
              "F1, h", "ESC", "lower is louder"}) {
            bool named = false;
            for (int y = 2; y <= 22; ++y) {
                named = named || panel.row(y).find(key) != std::string::npos;
            }
            EXPECT_TRUE(named) << key;
        }
        // The passes after the key that opens the panel and after the one that closes it
        // (ESC comes last) each write all 47 registers, the same values.
        const auto codes = [](const std::string &key) {
            return key == "f1" || key == "down" ? 2 : 1;
        };
        const size_t closed = key_count(run) - 2;
        const size_t opened = closed - static_cast<size_t>(codes(c.closing));
        EXPECT_EQ(words_after_key(run, opened), words_after_key(run, closed));
    }
}

// While a value is typed row 49 says how; the keys come back when the line ends.
// A key script that ends while the panel is up ends the run there, as anywhere: status
// 3, nothing written after the panel's pass, the panel on the final screen.
TEST(Editor, AScriptThatEndsUnderThePanelStopsThere) {
    const FxsimResult run = run_fxsim("f1 snap");
    EXPECT_EQ(run.status, 3);
    ASSERT_EQ(run.snapshots.size(), 1u);
    EXPECT_EQ(run.final.text, run.snapshots[0].text);
    EXPECT_EQ(run.final.row(1), "Any key closes this panel");
    EXPECT_TRUE(run.after_last_key().size() == STORE_TRANSFERS) << "the panel's pass alone";
}

TEST(Editor, RowFortyNineSaysHowAValueIsTyped) {
    const FxsimResult run = run_fxsim("enter snap \"1\" snap enter snap esc");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string typing =
        "Type the value in hex, Enter sets it, Backspace corrects; an empty line keeps it";
    EXPECT_EQ(typing.size(), 80u);
    EXPECT_EQ(run.snapshots.at(0).row(49), typing);
    EXPECT_EQ(run.snapshots.at(0).cursor_x, 24);
    EXPECT_EQ(run.snapshots.at(1).row(49), typing);
    EXPECT_EQ(run.snapshots.at(1).cells(24, 1, 4), "1   ");
    EXPECT_EQ(run.snapshots.at(1).cursor_x, 25);
    EXPECT_EQ(run.snapshots.at(2).row(49), HINTS);
    for (int x = 1; x <= 80; ++x) {
        ASSERT_EQ(run.snapshots.at(0).attr(x, 49), 0x07) << "column " << x;
    }
}

// Up, Down and the test note's keys act while comparing as always.
TEST(Editor, SelectionAndTestNoteWorkWhileComparing) {
    // Keys from 0: + tab 00 50 space ] tab esc.
    const FxsimResult run = run_fxsim("+ tab down space ] snap tab snap esc");
    ASSERT_EQ(run.status, 0) << run.err;
    const Snapshot &comparing = run.snapshots.at(0);
    EXPECT_EQ(comparing.cursor_y, 2);
    EXPECT_EQ(comparing.attr(1, 2), 0x0f);
    EXPECT_EQ(comparing.attr(1, 1), 0x07);
    EXPECT_EQ(comparing.cells(1, 50, 8), "Pan: 128");
    EXPECT_EQ(comparing.cells(10, 50, 8), "Rvb: 129");
    const std::vector<uint32_t> start = start_words(run);
    // Space: the note on (pointer, word), then the store of the start values.
    const std::vector<TraceLine> after_space = run.before_key(5);
    ASSERT_EQ(after_space.size(), 2 + STORE_TRANSFERS);
    EXPECT_EQ(after_space[1].kind, TraceLine::OUT);
    EXPECT_EQ(after_space[1].value, 0xFF7F);
    EXPECT_EQ(store_pass(tail(after_space, STORE_TRANSFERS)), start);
    EXPECT_EQ(store_pass(tail(run.before_key(6), STORE_TRANSFERS)), start);
    // Back: the selection where Down left it, the user's + on row 0.
    const Snapshot &back = run.snapshots.at(1);
    EXPECT_EQ(back.cursor_y, 2);
    EXPECT_EQ(back.cells(24, 1, 4), hex4(start[0] + 1));
    EXPECT_EQ(back.row(49), HINTS);
}

// ESC while comparing: the user's values go back before the store, with the note on too.
TEST(Editor, EscWhileComparingStoresTheUsersValues) {
    for (const bool note_on : {false, true}) {
        SCOPED_TRACE(note_on ? "note on" : "note off");
        const std::string keys =
            std::string(note_on ? "space " : "") + "enter \"1f\" enter c tab esc";
        const FxsimResult run = run_fxsim(keys);
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t tab = key_count(run) - 2;
        const std::vector<uint32_t> mine = words_after_key(run, tab - 1);
        EXPECT_EQ(words_after_key(run, tab), start_words(run)) << "the last pass: the start values";
        const std::vector<TraceLine> closing = run.after_last_key();
        const size_t release = note_on ? 2 : 0;
        ASSERT_GE(closing.size(), release + STORE_TRANSFERS);
        EXPECT_EQ(store_pass(std::vector<TraceLine>(
                      closing.begin() + static_cast<long>(release),
                      closing.begin() + static_cast<long>(release + STORE_TRANSFERS))),
                  mine);
        EXPECT_EQ(run.final.row(1), "FX Processor updated!");
    }
}

} // namespace
