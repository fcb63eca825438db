// The effect types in the editor, through whole headless runs on a chip whose effects
// registers start from a settings file (--registers): the type texts, the type keys and
// the values they write, checked against the document's own rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect_types_doc.h"
#include "fx/fx.h"
#include "fx/fx_types.h"
#include "fxsim_runner.h"
#include "register_rows.h"
#include "test_files.h"
#include "transfers.h"

namespace {

const uint16_t PTR = 0xE22, DATA1 = 0xA20, DATA2 = 0xA22;

// The words one full store wrote, by row (high << 16 | low for the 32-bit rows).
std::vector<uint32_t> store_words(const std::vector<TraceLine> &slice) {
    std::vector<uint32_t> words;
    EXPECT_EQ(slice.size(), STORE_TRANSFERS);
    for (size_t at = 0; at + 1 < slice.size(); at += 2) {
        EXPECT_EQ(slice[at].port, PTR);
        const uint8_t row = static_cast<uint8_t>(words.size());
        if (row < FX_REGISTER_COUNT && FxRegisterTable[row].width == 32) {
            EXPECT_EQ(slice[at + 1].port, DATA1);
            ++at;
            words.push_back(static_cast<uint32_t>(slice[at + 1].value) << 16 | slice[at].value);
        } else {
            words.push_back(slice[at + 1].value);
        }
    }
    return words;
}

// The last full store of a slice: a pass's, after whatever the key itself wrote.
std::vector<uint32_t> last_store(const std::vector<TraceLine> &slice) {
    if (slice.size() < STORE_TRANSFERS) {
        ADD_FAILURE() << "no store: " << slice.size() << " transfers";
        return {};
    }
    return store_words(std::vector<TraceLine>(slice.end() - STORE_TRANSFERS, slice.end()));
}

// A group's rows as values to set: ids and values in row order.
struct Rows {
    std::vector<uint16_t> ids;
    std::vector<uint32_t> values;
};

// The document's rows of a chorus (table 1) or reverb (table 0) type, 1 to 8.
Rows doc_type_rows(unsigned table, unsigned type) {
    Rows rows;
    const auto &cells = doc()[table].rows.at(type - 1);
    for (size_t column = 2; column < cells.size(); ++column) {
        rows.ids.push_back(header_id(doc()[table].header[column]));
        rows.values.push_back(hex(cells[column]));
    }
    return rows;
}

Rows doc_pair_rows(unsigned bass, unsigned treble) {
    Rows rows;
    const std::vector<uint16_t> words = doc_eq_rows(bass, treble);
    for (unsigned row = 0; row < FX_EQ_COUNT; ++row) {
        rows.ids.push_back(FxRegisterTable[FX_FIRST_EQ_ROW + row].id);
        rows.values.push_back(words[row]);
    }
    return rows;
}

// The settings file that sets these rows, values as wide as their registers.
std::string settings_text(const Rows &rows) {
    std::string text;
    for (size_t i = 0; i < rows.ids.size(); ++i) {
        char line[32];
        bool dword = false;
        for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
            dword = dword ||
                    (FxRegisterTable[row].id == rows.ids[i] && FxRegisterTable[row].width == 32);
        }
        std::snprintf(line, sizeof line, dword ? "%04x %08x\n" : "%04x %04x\n", rows.ids[i],
                      rows.values[i]);
        text += line;
    }
    return text;
}

// A run with the chip's registers from start ("" for the power-up pattern, which holds
// no type) and the normal colour 1e, which redraws keep.
FxsimResult run_from(const std::string &start, const std::string &keys) {
    TempDir dir("fxedit-types");
    std::vector<std::string> args = {"--normal-color", "1e"};
    if (!start.empty()) {
        write_file(dir.file("start.fx"), start);
        args.insert(args.end(), {"--registers", dir.file("start.fx")});
    }
    return run_fxsim(keys, args);
}

struct GroupView {
    FxGroup group;
    int first_row, count;
    int text_y;        // the screen row of the type text
    const char *moves; // keys from row 0 to the group's first row
};

const GroupView groups[] = {
    {FX_CHORUS, 0, FX_CHORUS_COUNT, 1, ""},
    {FX_REVERB, FX_FIRST_REVERB_ROW, FX_REVERB_COUNT, 8, "down down down down down down down "},
    {FX_EQ, FX_FIRST_EQ_ROW, FX_EQ_COUNT, 36, "up up up up up up up up up up up up "},
};

std::string padded(const std::string &text) {
    return text + std::string(30 - text.size(), ' ');
}

std::string pair_text(unsigned bass, unsigned treble) {
    return "EQ: bass " + doc()[2].rows[bass][0] + " dB, treble " + doc()[3].rows[treble][0] + " dB";
}

struct KeyCase {
    std::string name;
    std::string start; // settings file; "" for the power-up pattern
    std::string key;
    const GroupView *view;
    Rows expected;
    std::string text;
};

std::vector<KeyCase> key_cases() {
    std::vector<KeyCase> cases;
    for (unsigned type = 1; type <= 8; ++type) {
        const std::string from = type == 1 ? "" : settings_text(doc_type_rows(1, type - 1));
        cases.push_back({"chorus " + doc()[1].rows[type - 1][1], from, "c", &groups[0],
                         doc_type_rows(1, type), "Chorus: " + doc()[1].rows[type - 1][1]});
    }
    for (unsigned type = 1; type <= 8; ++type) {
        const std::string from = type == 1 ? "" : settings_text(doc_type_rows(0, type - 1));
        cases.push_back({"reverb " + doc()[0].rows[type - 1][1], from, "r", &groups[1],
                         doc_type_rows(0, type), "Reverb: " + doc()[0].rows[type - 1][1]});
    }
    const unsigned zero = FX_EQ_LEVEL_0DB;
    for (unsigned level = 0; level < FX_EQ_LEVELS; ++level) {
        // -12 dB comes down from -8; every other level up from the one below it.
        const unsigned from = level == 0 ? 1 : level - 1;
        const char *up_down[2][2] = {{"b", "B"}, {"t", "T"}};
        cases.push_back({"bass " + doc()[2].rows[level][0],
                         settings_text(doc_pair_rows(from, zero)), up_down[0][level == 0],
                         &groups[2], doc_pair_rows(level, zero), pair_text(level, zero)});
        cases.push_back({"treble " + doc()[3].rows[level][0],
                         settings_text(doc_pair_rows(zero, from)), up_down[1][level == 0],
                         &groups[2], doc_pair_rows(zero, level), pair_text(zero, level)});
    }
    return cases;
}

// Every chorus and reverb type and every bass and treble level, reached by its key: the
// next pass writes exactly the document's rows for the group (32-bit rows in full) and
// what the pass before wrote for every other row; the group's values and text are
// redrawn in the normal colour, the rest of the screen left as it was.
TEST(EditorTypes, EachTypeKeyWritesTheDocumentsRows) {
    for (const KeyCase &c : key_cases()) {
        SCOPED_TRACE(c.name);
        const FxsimResult run = run_from(c.start, "snap " + c.key + " snap esc");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 2u);
        const std::vector<uint32_t> before = last_store(run.before_key(0));
        const std::vector<uint32_t> after = last_store(run.before_key(1));
        ASSERT_EQ(after.size(), size_t{FX_REGISTER_COUNT});
        const GroupView &view = *c.view;
        for (int row = 0; row < FX_REGISTER_COUNT; ++row) {
            const size_t r = static_cast<size_t>(row);
            const bool in_group = row >= view.first_row && row < view.first_row + view.count;
            if (in_group) {
                const size_t i = r - static_cast<size_t>(view.first_row);
                EXPECT_EQ(FxRegisterTable[row].id, c.expected.ids[i]);
                EXPECT_EQ(after[r], c.expected.values[i]) << register_rows[row].label;
            } else {
                EXPECT_EQ(after[r], before[r]) << register_rows[row].label;
            }
            EXPECT_EQ(run.snapshots[1].attr(24, row + 1), 0x1e) << register_rows[row].label;
        }
        EXPECT_EQ(run.snapshots[1].cells(32, view.text_y, 30), padded(c.text));
        for (const GroupView &other : groups) {
            EXPECT_EQ(run.snapshots[1].attr(32, other.text_y), 0x1e);
            EXPECT_EQ(run.snapshots[1].attr(61, other.text_y), 0x1e);
            if (&other != &view) {
                EXPECT_EQ(run.snapshots[1].cells(32, other.text_y, 30),
                          run.snapshots[0].cells(32, other.text_y, 30));
            }
        }
    }
}

// A chip that holds a type shows its name at the first paint, in the normal colour; one
// + on the group's first row makes it custom, one - back names it again, each redrawn in
// the normal colour too.
TEST(EditorTypes, TheChipsTypeIsNamedUntilARowChanges) {
    struct NameCase {
        const GroupView *view;
        Rows rows;
        std::string text;
    };
    std::vector<NameCase> cases;
    for (unsigned type = 1; type <= 8; ++type) {
        cases.push_back(
            {&groups[0], doc_type_rows(1, type), "Chorus: " + doc()[1].rows[type - 1][1]});
        cases.push_back(
            {&groups[1], doc_type_rows(0, type), "Reverb: " + doc()[0].rows[type - 1][1]});
    }
    for (const auto &pair : {std::pair{0u, 0u}, {11u, 11u}, {0u, 11u}, {7u, 3u}, {10u, 5u}}) {
        cases.push_back({&groups[2], doc_pair_rows(pair.first, pair.second),
                         pair_text(pair.first, pair.second)});
    }
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.text);
        const GroupView &view = *c.view;
        const FxsimResult run =
            run_from(settings_text(c.rows), std::string(view.moves) + "snap + snap - snap esc");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.snapshots.size(), 3u);
        const std::string prefix = c.text.substr(0, c.text.find(' ') + 1);
        const std::string shown[] = {c.text, prefix + "custom", c.text};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(run.snapshots[i].cells(32, view.text_y, 30), padded(shown[i]))
                << "snap " << i;
            EXPECT_EQ(run.snapshots[i].attr(40, view.text_y), 0x1e);
        }
    }
}

// The EQ is named only when all 12 rows hold the pair's values: a step on any one of
// them makes it custom, and a step back names the pair again.
TEST(EditorTypes, EqIsNamedOnlyWhenAllTwelveRowsMatch) {
    std::string keys = groups[2].moves;
    for (int row = 0; row < FX_EQ_COUNT; ++row) {
        keys += "+ snap - snap down ";
    }
    const FxsimResult run = run_from(settings_text(doc_pair_rows(7, 3)), keys + "esc");
    ASSERT_EQ(run.snapshots.size(), size_t{2 * FX_EQ_COUNT});
    for (size_t row = 0; row < FX_EQ_COUNT; ++row) {
        SCOPED_TRACE(register_rows[FX_FIRST_EQ_ROW + row].label);
        EXPECT_EQ(run.snapshots[2 * row].cells(32, 36, 30), padded("EQ: custom"));
        EXPECT_EQ(run.snapshots[2 * row + 1].cells(32, 36, 30), padded(pair_text(7, 3)));
    }
}

// Chorus and reverb types wrap round at both ends and start from custom at the first
// or the last; bass and treble hold at -12 and +12 dB, and from a custom EQ the first
// level key gives 0 dB for both and steps neither.
TEST(EditorTypes, WrapsStopsAndCustom) {
    const std::string chorus1 = settings_text(doc_type_rows(1, 1));
    const std::string chorus8 = settings_text(doc_type_rows(1, 8));
    const std::string reverb1 = settings_text(doc_type_rows(0, 1));
    const std::string reverb8 = settings_text(doc_type_rows(0, 8));
    const std::string top = settings_text(doc_pair_rows(11, 11));
    const std::string bottom = settings_text(doc_pair_rows(0, 0));
    const struct {
        std::string start, keys;
        int text_y;
        std::string text;
    } cases[] = {
        {chorus8, "c", 1, "Chorus: Chorus 1"},
        {chorus1, "C", 1, "Chorus: Short Delay + Feedback"},
        {"", "c", 1, "Chorus: Chorus 1"},
        {"", "C", 1, "Chorus: Short Delay + Feedback"},
        {chorus8, "C", 1, "Chorus: Short Delay"},
        {reverb8, "r", 8, "Reverb: Room 1"},
        {reverb1, "R", 8, "Reverb: Panning Delay"},
        {"", "r", 8, "Reverb: Room 1"},
        {"", "R", 8, "Reverb: Panning Delay"},
        {top, "b", 36, "EQ: bass +12 dB, treble +12 dB"},
        {top, "t", 36, "EQ: bass +12 dB, treble +12 dB"},
        {top, "B", 36, "EQ: bass +10 dB, treble +12 dB"},
        {bottom, "B", 36, "EQ: bass -12 dB, treble -12 dB"},
        {bottom, "T", 36, "EQ: bass -12 dB, treble -12 dB"},
        {bottom, "t", 36, "EQ: bass -12 dB, treble -8 dB"},
        {"", "b", 36, "EQ: bass 0 dB, treble 0 dB"},
        {"", "B", 36, "EQ: bass 0 dB, treble 0 dB"},
        {"", "t", 36, "EQ: bass 0 dB, treble 0 dB"},
        {"", "T", 36, "EQ: bass 0 dB, treble 0 dB"},
        {"", "b b", 36, "EQ: bass +2 dB, treble 0 dB"},
        {"", "T T", 36, "EQ: bass 0 dB, treble -2 dB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.start.empty() ? "custom" : c.start.substr(0, 9)) + " then " + c.keys);
        const FxsimResult run = run_from(c.start, c.keys + " snap esc");
        ASSERT_EQ(run.snapshots.size(), 1u) << run.err;
        EXPECT_EQ(run.snapshots[0].cells(32, c.text_y, 30), padded(c.text));
    }
}

// A settings file that breaks a rule, names no register, or cannot be read, is refused
// before the chip is touched: status 2, one line naming the file (and the line), no trace.
TEST(EditorTypes, ABadRegistersFileIsRefused) {
    TempDir dir("fxedit-bad-registers");
    const struct {
        const char *name;
        std::string text;
        bool exists; // false: no file at all
        std::string message;
    } cases[] = {
        {"unknown register", "3409 e600\n2404 0000\n", true, "', line 2: unknown register 2404"},
        {"too wide", "# a comment\n\n2403 12345\n", true, "', line 3: the value of register 2403"},
        {"larger than 4 KiB", std::string(4097, '\n'), true, "larger than 4096 bytes"},
        {"missing", "", false, "cannot open registers file"},
        {"empty", "", true, "holds no register"},
        {"comments only", "# none yet\r\n\n  # still none\n", true, "holds no register"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".fx");
        if (c.exists) {
            write_file(path, c.text);
        }
        const FxsimResult run = run_fxsim("esc", {"--registers", path});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("fxsim: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_FALSE(run.trace_created);
    }
}

} // namespace
