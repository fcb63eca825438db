// The editor through whole headless runs: what the screen shows and what reaches the
// chip before each key wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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
    EXPECT_EQ(shot.row(49), "");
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
    const char *keys[] = {"left", "end", "f1", "right", "home", "ctrl-c", "tab", "0x01", "q"};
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
    EXPECT_EQ(shot.attr(1, 50), 0x1e);
}

} // namespace
