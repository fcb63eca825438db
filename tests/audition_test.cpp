// The test note's keys through whole headless runs: every step at and next to the
// bounds of its field, what reaches channel 0, and what row 50 shows afterwards.
#include <gtest/gtest.h>

#include <cstdio>

#include "fxsim_runner.h"
#include "transfers.h"

namespace {

// The chip at 0x620, standard layout.
const uint16_t PTR = 0xE22, DATA0 = 0x620, DATA1 = 0xA20, DATA3 = 0xE20;
const int STATUS_ROW = 50;
// Normal colour 1e (yellow on blue), in which the redraws are drawn as well.
const char *const NORMAL_COLOR = "1e";
const int NORMAL = 0x1e, REDRAWN = NORMAL;

// A key script built key by key, keeping count of the codes it gives and of its snaps.
class Script {
  public:
    // A key of one code, pressed `times` times; returns the index of the last code.
    size_t press(const std::string &token, long times = 1) {
        for (long i = 0; i < times; ++i) {
            add(token);
            ++codes_;
        }
        return codes_ - 1;
    }
    // An extended key: 0x00, then its second code.
    size_t press_extended(const std::string &token) {
        add(token);
        codes_ += 2;
        return codes_ - 1;
    }
    // A snapshot at the next key wait; returns its index.
    size_t snap() {
        add("snap");
        return snaps_++;
    }
    const std::string &text() const { return text_; }

  private:
    void add(const std::string &token) {
        if (!text_.empty()) {
            text_ += ' ';
        }
        text_ += token;
    }
    std::string text_;
    size_t codes_ = 0, snaps_ = 0;
};

FxsimResult run_script(const Script &script) {
    FxsimResult run = run_fxsim(script.text() + " esc", {"--normal-color", NORMAL_COLOR});
    EXPECT_EQ(run.status, 0) << run.err;
    return run;
}

// What the key with code index `key` made before its pass's rewrite.
std::vector<TraceLine> action(const FxsimResult &run, size_t key) {
    std::vector<TraceLine> slice = run.before_key(key + 1);
    EXPECT_GE(slice.size(), STORE_TRANSFERS) << "key " << key << " is followed by a rewrite";
    slice.resize(slice.size() - std::min(slice.size(), STORE_TRANSFERS));
    return slice;
}

enum Field {
    FIELD_PAN,
    FIELD_REVERB_SEND,
    FIELD_CHORUS_SEND,
    FIELD_ATTENUATION,
    FIELD_PITCH,
    FIELD_COUNT
};
enum Step { STEP_SMALL_DOWN, STEP_SMALL_UP, STEP_LARGE_DOWN, STEP_LARGE_UP };

struct FieldInfo {
    const char *name;
    uint32_t initial, upper;
    int column, digits;
    const char *keys[4]; // by Step
};

const FieldInfo fields[FIELD_COUNT] = {
    {"pan", 128, 255, 6, 3, {".", "/", ">", "?"}},
    {"reverb send", 128, 255, 15, 3, {"[", "]", "{", "}"}},
    {"chorus send", 128, 255, 24, 3, {";", "'", ":", "0x22"}},
    {"attenuation", 32, 255, 45, 3, {"k", "l", "K", "L"}},
    {"pitch", 53248, 65535, 34, 5, {"o", "p", "O", "P"}},
};

// The settings row 50 shows, with the sample's name.
struct Settings {
    uint32_t value[FIELD_COUNT];
    const char *sample;
};

Settings opening() {
    Settings settings{{}, "Vibes"};
    for (int f = 0; f < FIELD_COUNT; ++f) {
        settings.value[f] = fields[f].initial;
    }
    return settings;
}

std::string status_row(const Settings &s) {
    char text[96];
    std::snprintf(text, sizeof text, "Pan: %03u Rvb: %03u Chs: %03u %s %05u Vol: %03u",
                  s.value[FIELD_PAN], s.value[FIELD_REVERB_SEND], s.value[FIELD_CHORUS_SEND],
                  s.sample, s.value[FIELD_PITCH], s.value[FIELD_ATTENUATION]);
    return text;
}

std::string shown(Field field, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*u", fields[field].digits, value);
    return text;
}

// The transfers that write a field of channel 0 holding `value`. A byte field is read
// and written back half by half; the reads are taken from `made`, so the check is that
// everything but the field's byte goes back as read.
std::vector<std::string> field_write(Field field, uint32_t value,
                                     const std::vector<TraceLine> &made) {
    if (field == FIELD_ATTENUATION) {
        return word(PTR, 0x20, DATA3, static_cast<uint16_t>(0xFF00 | value)); // 0x1800
    }
    if (field == FIELD_PITCH) {
        return word(PTR, 0x00, DATA3, static_cast<uint16_t>(value)); // 0x0800
    }
    const uint16_t pointer = field == FIELD_PAN ? 0xC0 : field == FIELD_CHORUS_SEND ? 0xE0 : 0x20;
    const bool high_half = field != FIELD_REVERB_SEND;
    const uint16_t low = made.size() > 1 ? made[1].value : 0;
    const uint16_t high = made.size() > 3 ? made[3].value : 0;
    const uint16_t byte = static_cast<uint16_t>(value << 8);
    return byte_field(PTR, pointer, DATA0, low,
                      high_half ? low : static_cast<uint16_t>((low & 0x00FF) | byte), high,
                      high_half ? static_cast<uint16_t>((high & 0x00FF) | byte) : high);
}

// Row 50 after a redraw of `field`: the settings as text, the field and its neighbours in
// the normal colour.
void expect_status_row(const Snapshot &shot, const Settings &settings, Field field) {
    EXPECT_EQ(shot.row(STATUS_ROW), status_row(settings));
    const FieldInfo &info = fields[field];
    for (int x = info.column; x < info.column + info.digits; ++x) {
        EXPECT_EQ(shot.attr(x, STATUS_ROW), REDRAWN) << info.name << " column " << x;
    }
    EXPECT_EQ(shot.attr(info.column - 1, STATUS_ROW), NORMAL) << info.name << " left neighbour";
    EXPECT_EQ(shot.attr(info.column + info.digits, STATUS_ROW), NORMAL)
        << info.name << " right neighbour";
}

// The opening writes of channel 0, the first paint of row 50 in the normal colour.
TEST(Audition, OpeningProgramsChannelZeroAndPaintsTheStatusRow) {
    Script script;
    script.snap();
    const FxsimResult run = run_script(script);
    std::vector<TraceLine> opening = run.before_key(0);
    ASSERT_GE(opening.size(), STORE_TRANSFERS + 18);
    opening = std::vector<TraceLine>(opening.end() - static_cast<long>(STORE_TRANSFERS + 18),
                                     opening.end() - static_cast<long>(STORE_TRANSFERS));
    const std::vector<TraceLine> reverb_send(opening.begin() + 11, opening.begin() + 16);
    EXPECT_EQ(format_transfers(opening),
              joined({
                  word(PTR, 0x20, DATA3, 0xFF20),                   // 0x1800: attenuation 32
                  dword(PTR, 0x00, DATA1, 0x00066FE1),              // 0x0400: Vibes start
                  dword(PTR, 0xC0, DATA0, 0x80066FE1),              // 0x6000: pan 128
                  dword(PTR, 0xE0, DATA0, 0x800672E9),              // 0x7000: chorus send 128
                  field_write(FIELD_REVERB_SEND, 128, reverb_send), // reverb send 128
                  word(PTR, 0x00, DATA3, 0xD000),                   // 0x0800: pitch 53248
              }));

    const Snapshot &shot = run.snapshots.at(0);
    EXPECT_EQ(shot.row(STATUS_ROW), "Pan: 128 Rvb: 128 Chs: 128 Vibes 53248 Vol: 032");
    const struct {
        int column;
        const char *text;
    } painted[] = {{1, "Pan: 128"}, {10, "Rvb: 128"}, {19, "Chs: 128"}, {28, "Vibes"},
                   {34, "53248"},   {40, "Vol:"},     {45, "032"}};
    for (const auto &field : painted) {
        const int length = static_cast<int>(std::string(field.text).size());
        EXPECT_EQ(shot.cells(field.column, STATUS_ROW, length), field.text);
        for (int x = field.column; x < field.column + length; ++x) {
            EXPECT_EQ(shot.attr(x, STATUS_ROW), NORMAL) << field.text << " column " << x;
        }
    }
}

// One press of a key, from the opening values.
TEST(Audition, SinglePressFromTheOpeningValues) {
    const struct {
        Field field;
        Step step;
        uint32_t after;
    } cases[] = {
        {FIELD_ATTENUATION, STEP_LARGE_UP, 37}, // 0xFF25 to 0x1800, 037 at column 45
        {FIELD_ATTENUATION, STEP_SMALL_DOWN, 31},  {FIELD_PAN, STEP_LARGE_UP, 133},
        {FIELD_PAN, STEP_SMALL_DOWN, 127},         {FIELD_REVERB_SEND, STEP_LARGE_UP, 133},
        {FIELD_REVERB_SEND, STEP_SMALL_DOWN, 127}, {FIELD_CHORUS_SEND, STEP_LARGE_DOWN, 123},
        {FIELD_CHORUS_SEND, STEP_SMALL_UP, 129},   {FIELD_PITCH, STEP_LARGE_UP, 53253},
        {FIELD_PITCH, STEP_LARGE_DOWN, 53243},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(fields[c.field].name) + " " + fields[c.field].keys[c.step]);
        Script script;
        const size_t key = script.press(fields[c.field].keys[c.step]);
        script.snap();
        const FxsimResult run = run_script(script);
        const std::vector<TraceLine> made = action(run, key);
        EXPECT_EQ(format_transfers(made), field_write(c.field, c.after, made));
        Settings settings = opening();
        settings.value[c.field] = c.after;
        expect_status_row(run.snapshots.at(0), settings, c.field);
    }
}

// A walk of presses near one bound of a field: each value is relative to the bound,
// 0 for the lower, the upper bound U for the upper (offsets below U are negative).
struct Press {
    Step step;
    long after;
};

struct BoundWalk {
    const char *name;
    bool upper;
    long start;
    std::vector<Press> presses;
};

const BoundWalk walks[] = {
    {"lower bound",
     false,
     8,
     {
         {STEP_SMALL_DOWN, 7},
         {STEP_SMALL_DOWN, 6},
         {STEP_SMALL_DOWN, 5},
         {STEP_LARGE_DOWN, 0}, // 5 falls by 5
         {STEP_LARGE_DOWN, 0}, // 0 stays, still written and redrawn
         {STEP_SMALL_DOWN, 0},
         {STEP_SMALL_UP, 1},
         {STEP_LARGE_DOWN, 0}, // 1 falls by 1
         {STEP_SMALL_UP, 1},
         {STEP_SMALL_DOWN, 0},
         {STEP_LARGE_UP, 5},
         {STEP_SMALL_DOWN, 4},
         {STEP_LARGE_DOWN, 3}, // 4 falls by 1
         {STEP_LARGE_DOWN, 2},
     }},
    {"upper bound",
     true,
     -6,
     {
         {STEP_SMALL_UP, -5},
         {STEP_LARGE_UP, 0}, // U - 5 rises by 5
         {STEP_LARGE_UP, 0}, // U stays, still written and redrawn
         {STEP_SMALL_UP, 0},
         {STEP_SMALL_DOWN, -1},
         {STEP_LARGE_UP, 0}, // U - 1 rises by 1
         {STEP_LARGE_DOWN, -5},
         {STEP_SMALL_DOWN, -6},
         {STEP_SMALL_UP, -5},
         {STEP_SMALL_UP, -4},
         {STEP_LARGE_UP, -3}, // U - 4 rises by 1
         {STEP_LARGE_UP, -2},
     }},
};

// The presses that take a field from its opening value to `target`: large steps of
// 5, then small steps for the rest.
void reach(Script *script, Field field, uint32_t target) {
    const FieldInfo &info = fields[field];
    const bool down = target < info.initial;
    const uint32_t distance = down ? info.initial - target : target - info.initial;
    script->press(info.keys[down ? STEP_LARGE_DOWN : STEP_LARGE_UP], distance / 5);
    script->press(info.keys[down ? STEP_SMALL_DOWN : STEP_SMALL_UP], distance % 5);
}

TEST(Audition, EveryStepAtAndNextToItsBounds) {
    for (int f = 0; f < FIELD_COUNT; ++f) {
        const Field field = static_cast<Field>(f);
        const FieldInfo &info = fields[field];
        for (const BoundWalk &walk : walks) {
            SCOPED_TRACE(std::string(info.name) + ", " + walk.name);
            const long bound = walk.upper ? static_cast<long>(info.upper) : 0;
            Script script;
            reach(&script, field, static_cast<uint32_t>(bound + walk.start));
            std::vector<std::pair<size_t, size_t>> at; // code index, snapshot index
            for (const Press &press : walk.presses) {
                const size_t key = script.press(info.keys[press.step]);
                at.emplace_back(key, script.snap());
            }
            const FxsimResult run = run_script(script);
            ASSERT_EQ(run.snapshots.size(), walk.presses.size());
            Settings settings = opening();
            long before = bound + walk.start;
            for (size_t i = 0; i < walk.presses.size(); ++i) {
                const Press &press = walk.presses[i];
                const uint32_t after = static_cast<uint32_t>(bound + press.after);
                SCOPED_TRACE(std::to_string(before) + " " + info.keys[press.step] + " gives " +
                             std::to_string(after));
                const std::vector<TraceLine> made = action(run, at[i].first);
                EXPECT_EQ(format_transfers(made), field_write(field, after, made));
                settings.value[field] = after;
                expect_status_row(run.snapshots[at[i].second], settings, field);
                EXPECT_EQ(run.snapshots[at[i].second].cells(info.column, STATUS_ROW, info.digits),
                          shown(field, after));
                before = bound + press.after;
            }
        }
    }
}

// An extended key whose second code equals an audition key's code is no audition key.
TEST(Audition, ExtendedKeysNeverActAsTheKeyOfTheirSecondCode) {
    const struct {
        const char *extended;
        int selected_after; // screen row of the selection after the extended key
        Field field;
        Step step; // the plain key with the same code
        uint32_t after;
    } cases[] = {
        {"down", 2, FIELD_PITCH, STEP_LARGE_UP, 53253},         // 0x50: capital P
        {"left", 1, FIELD_ATTENUATION, STEP_LARGE_DOWN, 27},    // 0x4B: capital K
        {"end", 47, FIELD_PITCH, STEP_LARGE_DOWN, 53243},       // 0x4F: capital O
        {"0x00 0x4c", 1, FIELD_ATTENUATION, STEP_LARGE_UP, 37}, // keypad 5: capital L
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extended);
        Script script;
        const size_t extended = script.press_extended(c.extended);
        script.snap();
        const size_t plain = script.press(fields[c.field].keys[c.step]);
        script.snap();
        const FxsimResult run = run_script(script);
        ASSERT_EQ(run.snapshots.size(), 2u);

        EXPECT_TRUE(action(run, extended).empty()) << "nothing but the rewrite";
        EXPECT_EQ(run.snapshots[0].row(STATUS_ROW), status_row(opening()));
        EXPECT_EQ(run.snapshots[0].cursor_y, c.selected_after);

        const std::vector<TraceLine> made = action(run, plain);
        EXPECT_EQ(format_transfers(made), field_write(c.field, c.after, made));
        Settings settings = opening();
        settings.value[c.field] = c.after;
        expect_status_row(run.snapshots[1], settings, c.field);
        EXPECT_EQ(run.snapshots[1].cursor_y, c.selected_after) << "the selection stays";
    }
}

// The three writes of a sample region: start, then pan and loop start, then chorus send
// and loop end, through DATA1/DATA2 and DATA0/DATA0 + 2.
std::vector<std::string> region_writes(uint32_t start, uint32_t loop_start, uint32_t loop_end,
                                       uint32_t pan, uint32_t chorus_send) {
    return joined({
        dword(PTR, 0x00, DATA1, start),                        // 0x0400
        dword(PTR, 0xC0, DATA0, pan << 24 | loop_start),       // 0x6000
        dword(PTR, 0xE0, DATA0, chorus_send << 24 | loop_end), // 0x7000
    });
}

TEST(Audition, SampleSwitchCarriesTheCurrentPanAndChorusSend) {
    Script script;
    script.press("/");    // pan 129
    script.press("0x22"); // chorus send 133
    const size_t first = script.press("z");
    script.snap();
    const size_t second = script.press("z");
    script.snap();
    const FxsimResult run = run_script(script);
    ASSERT_EQ(run.snapshots.size(), 2u);

    EXPECT_EQ(format_transfers(action(run, first)),
              region_writes(0x076E03, 0x076E03, 0x077D22, 129, 133)); // Snare
    EXPECT_EQ(format_transfers(action(run, second)),
              region_writes(0x066FE1, 0x066FE1, 0x0672E9, 129, 133)); // Vibes

    const char *names[] = {"Snare", "Vibes"};
    for (size_t i = 0; i < 2; ++i) {
        const Snapshot &shot = run.snapshots[i];
        EXPECT_EQ(shot.cells(28, STATUS_ROW, 5), names[i]);
        for (int x = 28; x < 33; ++x) {
            EXPECT_EQ(shot.attr(x, STATUS_ROW), REDRAWN) << names[i] << " column " << x;
        }
        Settings settings = opening();
        settings.value[FIELD_PAN] = 129;
        settings.value[FIELD_CHORUS_SEND] = 133;
        settings.sample = names[i];
        EXPECT_EQ(shot.row(STATUS_ROW), status_row(settings));
    }
}

TEST(Audition, SpaceStartsAndStopsTheNoteWithoutDrawing) {
    Script script;
    script.snap();
    const size_t on = script.press("space");
    script.snap();
    const size_t off = script.press("space");
    script.snap();
    const FxsimResult run = run_script(script);
    ASSERT_EQ(run.snapshots.size(), 3u);
    EXPECT_EQ(format_transfers(action(run, on)),
              (std::vector<std::string>{out(PTR, 0x00A0), out(DATA1, 0xFF7F)}));
    EXPECT_EQ(format_transfers(action(run, off)),
              (std::vector<std::string>{out(PTR, 0x00A0), out(DATA1, 0x8060)}));
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(run.snapshots[i].text, run.snapshots[0].text) << "snapshot " << i;
        EXPECT_EQ(run.snapshots[i].attrs, run.snapshots[0].attrs) << "snapshot " << i;
    }
}

// The note's state at ESC decides the one release write, which comes before the store.
TEST(Audition, EscReleasesASoundingNoteOnceBeforeTheStore) {
    const struct {
        const char *name;
        std::vector<std::string> keys;
        bool sounding;
    } cases[] = {
        {"never started", {}, false},
        {"started", {"space"}, true},
        {"started and stopped", {"space", "space"}, false},
        {"z while sounding", {"space", "z"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        for (const std::string &key : c.keys) {
            script.press(key);
        }
        const FxsimResult run = run_script(script);
        if (c.keys.size() == 2 && c.keys[1] == "z") {
            // The switch neither stops nor restarts the note: 0x5400 is not written.
            EXPECT_EQ(format_transfers(action(run, 1)),
                      region_writes(0x076E03, 0x076E03, 0x077D22, 128, 128));
        }
        const std::vector<std::string> after = format_transfers(run.after_last_key());
        size_t note_writes = 0;
        for (size_t i = 0; i + 1 < after.size(); ++i) {
            note_writes += after[i] == out(PTR, 0x00A0) && after[i + 1].rfind("out 0a20", 0) == 0;
        }
        EXPECT_EQ(note_writes, c.sounding ? 1u : 0u);
        const std::vector<std::string> release = {out(PTR, 0x00A0), out(DATA1, 0x8060)};
        const size_t store_begins = c.sounding ? release.size() : 0;
        ASSERT_GT(after.size(), store_begins);
        if (c.sounding) {
            EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2), release);
        }
        EXPECT_EQ(after[store_begins], out(PTR, 0x0069)) << "the chorus group's first register";
    }
}

} // namespace
