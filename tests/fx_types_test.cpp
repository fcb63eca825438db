// The factory effect types against the document they were taken from, read as text
// from tests/data/effect-types.md: the plain rows are its tables, setting each type gives
// exactly its rows, and the values of each type, and only those, are recognised as it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "effect_types_doc.h"
#include "fx/fx_type_rows.h"
#include "fx/fx_type_text.h"
#include "fx/fx_types.h"

namespace {

// Values that hold no type: every slot a pattern, 32-bit slots in full.
FxValues noise() {
    FxValues values;
    for (unsigned i = 0; i < FX_CHORUS_COUNT; ++i) {
        values.chorus[i] = 0xA5A50000u + i;
    }
    for (unsigned i = 0; i < FX_REVERB_COUNT; ++i) {
        values.reverb[i] = static_cast<uint16_t>(0x5A00 + i);
    }
    for (unsigned i = 0; i < FX_EQ_COUNT; ++i) {
        values.eq[i] = static_cast<uint16_t>(0x3C00 + i);
    }
    return values;
}

void expect_same(const FxValues &a, const FxValues &b, const char *what) {
    for (unsigned i = 0; i < FX_CHORUS_COUNT; ++i) {
        EXPECT_EQ(a.chorus[i], b.chorus[i]) << what << " chorus row " << i;
    }
    for (unsigned i = 0; i < FX_REVERB_COUNT; ++i) {
        EXPECT_EQ(a.reverb[i], b.reverb[i]) << what << " reverb row " << i;
    }
    for (unsigned i = 0; i < FX_EQ_COUNT; ++i) {
        EXPECT_EQ(a.eq[i], b.eq[i]) << what << " EQ row " << i;
    }
}

TEST(EffectTypes, DocumentColumnsAreTheGroupsRowsInOrder) {
    const struct {
        const DocTable &table;
        unsigned first_row, count;
    } groups[] = {{doc()[0], FX_FIRST_REVERB_ROW, FX_REVERB_COUNT}, {doc()[1], 0, FX_CHORUS_COUNT}};
    for (const auto &g : groups) {
        ASSERT_EQ(g.table.header.size(), 2 + g.count);
        ASSERT_EQ(g.table.rows.size(), 8u);
        for (unsigned row = 0; row < g.count; ++row) {
            EXPECT_EQ(header_id(g.table.header[2 + row]), FxRegisterTable[g.first_row + row].id);
        }
    }
    EXPECT_EQ(doc()[2].rows.size(), unsigned{FX_EQ_LEVELS});
    EXPECT_EQ(doc()[3].rows.size(), unsigned{FX_EQ_LEVELS});
}

// The plain rows, cell by cell, as the document's four tables and its rule give them:
// names and labels, every word (32-bit chorus rows in full), the addends.
TEST(EffectTypes, PlainRowsAreTheDocumentsTables) {
    for (unsigned type = 0; type < FX_CHORUS_TYPES; ++type) {
        const auto &cells = doc()[1].rows[type];
        SCOPED_TRACE(cells[1]);
        EXPECT_EQ(std::stoul(cells[0]), type + 1);
        EXPECT_STREQ(FxChorusTypeRows[type].name, cells[1].c_str());
        for (unsigned row = 0; row < FX_CHORUS_COUNT; ++row) {
            EXPECT_EQ(FxChorusTypeRows[type].values[row], hex(cells[2 + row])) << "row " << row;
        }
    }
    for (unsigned type = 0; type < FX_REVERB_TYPES; ++type) {
        const auto &cells = doc()[0].rows[type];
        SCOPED_TRACE(cells[1]);
        EXPECT_EQ(std::stoul(cells[0]), type + 1);
        EXPECT_STREQ(FxReverbTypeRows[type].name, cells[1].c_str());
        for (unsigned row = 0; row < FX_REVERB_COUNT; ++row) {
            EXPECT_EQ(FxReverbTypeRows[type].words[row], hex(cells[2 + row])) << "row " << row;
        }
    }
    const DocTable &bass = doc()[2];
    const DocTable &treble = doc()[3];
    ASSERT_EQ(bass.header.size(), 2u + FX_BASS_ROWS);
    ASSERT_EQ(treble.header.size(), 2u + FX_TREBLE_ROWS);
    for (unsigned row = 0; row < FX_BASS_ROWS; ++row) {
        EXPECT_EQ(header_id(bass.header[1 + row]), FxRegisterTable[FX_FIRST_EQ_ROW + row].id);
    }
    for (unsigned row = 0; row < FX_TREBLE_ROWS; ++row) {
        EXPECT_EQ(header_id(treble.header[1 + row]),
                  FxRegisterTable[FX_FIRST_EQ_ROW + FX_BASS_ROWS + row].id);
    }
    for (unsigned level = 0; level < FX_EQ_LEVELS; ++level) {
        SCOPED_TRACE(bass.rows[level][0]);
        EXPECT_STREQ(FxBassLevelRows[level].label, bass.rows[level][0].c_str());
        EXPECT_STREQ(FxTrebleLevelRows[level].label, treble.rows[level][0].c_str());
        for (unsigned row = 0; row < FX_BASS_ROWS; ++row) {
            EXPECT_EQ(FxBassLevelRows[level].words[row], hex(bass.rows[level][1 + row]));
        }
        EXPECT_EQ(FxBassLevelRows[level].addend, hex(bass.rows[level][1 + FX_BASS_ROWS]));
        for (unsigned row = 0; row < FX_TREBLE_ROWS; ++row) {
            EXPECT_EQ(FxTrebleLevelRows[level].words[row], hex(treble.rows[level][1 + row]));
        }
        EXPECT_EQ(FxTrebleLevelRows[level].addend, hex(treble.rows[level][1 + FX_TREBLE_ROWS]));
    }
    const unsigned first_sum_row = FX_FIRST_EQ_ROW + FX_BASS_ROWS + FX_TREBLE_ROWS;
    EXPECT_EQ(FxRegisterTable[first_sum_row].id, 0x3615);
    EXPECT_EQ(FxRegisterTable[first_sum_row + 1].id, 0x361D);
    EXPECT_EQ(FxEqSumBaseWords[0], doc_sum_base("3615"));
    EXPECT_EQ(FxEqSumBaseWords[1], doc_sum_base("361d"));
}

// Each type of a group: setting it from noise gives exactly the document's row values
// (32-bit rows in full) and leaves the other groups alone; it is recognised, by name.
TEST(EffectTypes, ChorusAndReverbTypesSetTheDocumentsValues) {
    for (const DocTable *table : {&doc()[0], &doc()[1]}) {
        const bool chorus = table == &doc()[1];
        for (const auto &cells : table->rows) {
            const uint8_t type = static_cast<uint8_t>(std::stoi(cells[0]));
            SCOPED_TRACE(cells[1]);
            FxValues values = noise();
            FxValues expected = noise();
            for (unsigned row = 0; row + 2 < cells.size(); ++row) {
                if (chorus) {
                    expected.chorus[row] = hex(cells[2 + row]);
                } else {
                    expected.reverb[row] = static_cast<uint16_t>(hex(cells[2 + row]));
                }
            }
            if (chorus) {
                EXPECT_EQ(fx_chorus_type(values), FX_TYPE_CUSTOM);
                fx_set_chorus_type(values, type);
                EXPECT_EQ(fx_chorus_type(values), type);
                EXPECT_STREQ(fx_chorus_name(type), cells[1].c_str());
            } else {
                EXPECT_EQ(fx_reverb_type(values), FX_TYPE_CUSTOM);
                fx_set_reverb_type(values, type);
                EXPECT_EQ(fx_reverb_type(values), type);
                EXPECT_STREQ(fx_reverb_name(type), cells[1].c_str());
            }
            expect_same(values, expected, "after setting the type");
        }
    }
}

// Every pair of levels: the 12 rows of the document's two tables and its rule for the
// two rows that depend on both, recognised as that pair; the labels as written there.
TEST(EffectTypes, EveryBassAndTreblePairSetsTheDocumentsValues) {
    for (uint8_t bass = 0; bass < FX_EQ_LEVELS; ++bass) {
        EXPECT_STREQ(fx_eq_level_label(bass), doc()[2].rows[bass][0].c_str());
        EXPECT_STREQ(fx_eq_level_label(bass), doc()[3].rows[bass][0].c_str());
        for (uint8_t treble = 0; treble < FX_EQ_LEVELS; ++treble) {
            SCOPED_TRACE(std::string("bass ") + fx_eq_level_label(bass) + " treble " +
                         fx_eq_level_label(treble));
            FxValues values = noise();
            FxValues expected = noise();
            const std::vector<uint16_t> rows = doc_eq_rows(bass, treble);
            std::copy(rows.begin(), rows.end(), expected.eq);
            FxEqPair pair = {99, 99};
            EXPECT_FALSE(fx_eq_pair(values, &pair));
            fx_set_eq(values, {bass, treble});
            expect_same(values, expected, "after setting the pair");
            ASSERT_TRUE(fx_eq_pair(values, &pair));
            EXPECT_EQ(pair.bass, bass);
            EXPECT_EQ(pair.treble, treble);
        }
    }
}

// One row off its type's value, in any bit, makes the group custom; so does the high
// half of a 32-bit chorus row, but not that of a 16-bit one, which the chip never holds.
TEST(EffectTypes, OneRowChangedIsCustom) {
    for (uint8_t type = 1; type <= FX_CHORUS_TYPES; ++type) {
        for (unsigned row = 0; row < FX_CHORUS_COUNT; ++row) {
            for (uint32_t bit : {0x00000001u, 0x00008000u, 0x00010000u, 0x80000000u}) {
                FxValues values = noise();
                fx_set_chorus_type(values, type);
                values.chorus[row] ^= bit;
                const bool held = FxRegisterTable[row].width == 32 || bit <= 0xFFFF;
                EXPECT_EQ(fx_chorus_type(values), held ? uint8_t{FX_TYPE_CUSTOM} : type)
                    << "chorus " << unsigned{type} << " row " << row << " bit " << std::hex << bit;
            }
        }
    }
    for (uint8_t type = 1; type <= FX_REVERB_TYPES; ++type) {
        for (unsigned row = 0; row < FX_REVERB_COUNT; ++row) {
            for (uint16_t bit : {0x0001, 0x8000}) {
                FxValues values = noise();
                fx_set_reverb_type(values, type);
                values.reverb[row] ^= bit;
                EXPECT_EQ(fx_reverb_type(values), FX_TYPE_CUSTOM)
                    << "reverb " << unsigned{type} << " row " << row;
            }
        }
    }
    // The EQ is named only when all 12 rows match one pair: any row of any pair off by a
    // bit is custom, even where other levels share that row's value.
    for (uint8_t bass = 0; bass < FX_EQ_LEVELS; ++bass) {
        for (uint8_t treble = 0; treble < FX_EQ_LEVELS; ++treble) {
            for (unsigned row = 0; row < FX_EQ_COUNT; ++row) {
                FxValues values = noise();
                fx_set_eq(values, {bass, treble});
                values.eq[row] ^= 0x0001;
                FxEqPair pair;
                EXPECT_FALSE(fx_eq_pair(values, &pair)) << "bass " << unsigned{bass} << " treble "
                                                        << unsigned{treble} << " row " << row;
            }
        }
    }
}

// Every bass row of one pair with every treble row of another: custom unless the two
// dependent rows follow, which they do only for the pair itself.
TEST(EffectTypes, MixedPairIsCustom) {
    FxValues values = noise();
    fx_set_eq(values, {FX_EQ_LEVEL_0DB, 9}); // 0 dB, +8 dB
    FxValues other = noise();
    fx_set_eq(other, {FX_EQ_LEVEL_0DB + 5, 0}); // +10 dB, -12 dB: other addends
    values.eq[0] = other.eq[0];
    values.eq[1] = other.eq[1];
    FxEqPair pair;
    EXPECT_FALSE(fx_eq_pair(values, &pair));
}

TEST(EffectTypes, LevelsByLabel) {
    const struct {
        const char *text;
        int level; // -1: not a level
    } cases[] = {{"-12", 0},  {"-8", 1},  {"-2", 4},    {"0", 5},    {"+2", 6},   {"2", 6},
                 {"+8", 9},   {"8", 9},   {"+10", 10},  {"10", 10},  {"+12", 11}, {"12", 11},
                 {"-10", -1}, {"+0", -1}, {"-0", -1},   {"3", -1},   {"", -1},    {"+", -1},
                 {"012", -1}, {"8 ", -1}, {"+8dB", -1}, {"--8", -1}, {"-120", -1}};
    for (const auto &c : cases) {
        const uint8_t level = fx_eq_level_named(c.text);
        EXPECT_EQ(level, c.level < 0 ? unsigned{FX_EQ_NO_LEVEL} : unsigned(c.level))
            << '"' << c.text << '"';
    }
}

// One level chosen: the other as the values hold it, or 0 dB from a custom EQ.
TEST(EffectTypes, ChoosingOneLevelKeepsTheOther) {
    FxValues values = noise();
    const struct {
        bool custom;
        uint8_t bass, treble;
        FxEqPair expected;
    } cases[] = {
        {false, 2, FX_EQ_NO_LEVEL, {2, 9}},
        {false, FX_EQ_NO_LEVEL, 0, {3, 0}},
        {false, 1, 11, {1, 11}},
        {true, 8, FX_EQ_NO_LEVEL, {8, FX_EQ_LEVEL_0DB}},
        {true, FX_EQ_NO_LEVEL, 4, {FX_EQ_LEVEL_0DB, 4}},
    };
    for (const auto &c : cases) {
        if (c.custom) {
            values = noise();
        } else {
            fx_set_eq(values, {3, 9});
        }
        const FxEqPair pair = fx_eq_choose(values, c.bass, c.treble);
        EXPECT_EQ(pair.bass, c.expected.bass);
        EXPECT_EQ(pair.treble, c.expected.treble);
    }
}

// The three texts, each 30 characters wide, and the one-line summary.
TEST(EffectTypes, TypeTexts) {
    FxValues start = noise();
    fx_set_chorus_type(start, 3);
    fx_set_reverb_type(start, 5);
    fx_set_eq(start, {FX_EQ_LEVEL_0DB, 9});
    FxValues longest = noise();
    fx_set_chorus_type(longest, 8);
    fx_set_reverb_type(longest, 8);
    fx_set_eq(longest, {0, 0});
    const struct {
        const FxValues &values;
        FxGroup group;
        const char *text;
    } cases[] = {
        {start, FX_CHORUS, "Chorus: Chorus 3"},
        {start, FX_REVERB, "Reverb: Hall 2"},
        {start, FX_EQ, "EQ: bass 0 dB, treble +8 dB"},
        {longest, FX_CHORUS, "Chorus: Short Delay + Feedback"},
        {longest, FX_REVERB, "Reverb: Panning Delay"},
        {longest, FX_EQ, "EQ: bass -12 dB, treble -12 dB"},
        {noise(), FX_CHORUS, "Chorus: custom"},
        {noise(), FX_REVERB, "Reverb: custom"},
        {noise(), FX_EQ, "EQ: custom"},
    };
    for (const auto &c : cases) {
        char text[FX_TYPE_TEXT_WIDTH + 1];
        std::memset(text, '@', sizeof text);
        EXPECT_EQ(fx_type_text(c.values, c.group, text), std::strlen(c.text));
        EXPECT_STREQ(text, c.text);
        // The same text as its fixed prefix and the name after it.
        char name[FX_TYPE_TEXT_WIDTH + 1];
        const size_t name_length = fx_type_name(c.values, c.group, name);
        EXPECT_EQ(std::string(fx_type_prefix(c.group)) + name, c.text);
        EXPECT_EQ(name_length, std::strlen(name));
    }
    std::string summary;
    fx_type_summary(
        start, [](void *s, char ch) { static_cast<std::string *>(s)->push_back(ch); }, &summary);
    EXPECT_EQ(summary, "Chorus: Chorus 3, Reverb: Hall 2, EQ: bass 0 dB, treble +8 dB");
}

} // namespace
