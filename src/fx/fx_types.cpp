// The factory effect types. Each table holds only what differs between its entries;
// what every entry shares is in the row descriptions beside it.
#include "fx/fx_types.h"

namespace {

// Names in type order, each ended by a NUL.
const char chorus_names[] = "Chorus 1\0Chorus 2\0Chorus 3\0Chorus 4\0Feedback\0Flanger\0"
                            "Short Delay\0Short Delay + Feedback";
const char reverb_names[] = "Room 1\0Room 2\0Room 3\0Hall 1\0Hall 2\0Plate\0Delay\0"
                            "Panning Delay";

const char *nth_name(const char *names, uint8_t type) {
    while (--type != 0) {
        while (*names++ != '\0') {
        }
    }
    return names;
}

// 140d and 140e hold 00008000 and 00000000 in every chorus type, 1409's low 12 bits
// are 0, and the high byte of 3409 (e6) and 3603 (bc) is the same in all of them.
struct ChorusType {
    uint16_t delay;     // 340c
    uint16_t frequency; // 140a, a 32-bit register whose high half is 0
    uint8_t volume;     // low byte of 3409
    uint8_t depth;      // low byte of 3603
    uint8_t r1409;      // 1409 >> 12
};

const ChorusType chorus_types[FX_CHORUS_TYPES] = {
    {0x03F6, 0x006D, 0x00, 0x2C, 0x00}, // Chorus 1
    {0x031A, 0x017C, 0x08, 0x6E, 0x00}, // Chorus 2
    {0x031A, 0x0083, 0x10, 0x84, 0x00}, // Chorus 3
    {0x0269, 0x017C, 0x20, 0x6E, 0x00}, // Chorus 4
    {0x04D3, 0x005B, 0x80, 0xA6, 0x00}, // Feedback
    {0x044E, 0x0026, 0xE0, 0x37, 0x00}, // Flanger
    {0x0B06, 0x0083, 0x00, 0x00, 0x6E}, // Short Delay
    {0x0B06, 0x0083, 0xC0, 0x00, 0x6E}, // Short Delay + Feedback
};

void chorus_values(uint8_t type, uint32_t *rows) {
    const ChorusType &t = chorus_types[type - 1];
    rows[0] = 0xE600u | t.volume;
    rows[1] = t.delay;
    rows[2] = 0xBC00u | t.depth;
    rows[3] = static_cast<uint32_t>(t.r1409) << 12;
    rows[4] = t.frequency;
    rows[5] = 0x00008000;
    rows[6] = 0x00000000;
}

// A reverb type is a column of 17 bytes; each of the 28 rows is one of them beside a byte
// all types share. In most rows the type's byte is the low one; in 2614 and 2616 the high.
enum : uint8_t { REVERB_TYPE_BYTES = 17, TYPE_BYTE_HIGH = 0x80 };

struct ReverbRow {
    uint8_t shared;    // the byte every type has here
    uint8_t type_byte; // which byte of the type, | TYPE_BYTE_HIGH when it is the high one
};

const ReverbRow reverb_rows[FX_REVERB_COUNT] = {
    {0xB4, 0},                  // 2403
    {0xA4, 1},                  // 2405
    {0x95, 2},                  // 361f
    {0x84, 3},                  // 2407
    {0x3A, 4 | TYPE_BYTE_HIGH}, // 2614
    {0xB5, 5 | TYPE_BYTE_HIGH}, // 2616
    {0x72, 6},                  // 240f
    {0x72, 7},                  // 2417
    {0x72, 8},                  // 241f
    {0x72, 9},                  // 2607
    {0x72, 10},                 // 260f
    {0x72, 11},                 // 2617
    {0x44, 12},                 // 261d
    {0x45, 12},                 // 261f
    {0xA4, 13},                 // 3401
    {0xA5, 13},                 // 3403
    {0x84, 14},                 // 2409
    {0x85, 14},                 // 240b
    {0x84, 14},                 // 2411
    {0x85, 14},                 // 2413
    {0x84, 15},                 // 2419
    {0x85, 15},                 // 241b
    {0x84, 15},                 // 2601
    {0x85, 15},                 // 2603
    {0x84, 16},                 // 2609
    {0x85, 16},                 // 260b
    {0x84, 16},                 // 2611
    {0x85, 16},                 // 2613
};

// The type bytes, one line each, named by the rows that take them; a column per type:
// Room 1, Room 2, Room 3, Hall 1, Hall 2, Plate, Delay, Panning Delay.
const uint8_t reverb_bytes[REVERB_TYPE_BYTES][FX_REVERB_TYPES] = {
    {0x88, 0x88, 0x88, 0x88, 0x88, 0xFF, 0xFF, 0xFF}, // 2403
    {0x50, 0x58, 0x60, 0x70, 0x70, 0x70, 0x70, 0x90}, // 2405
    {0x50, 0x58, 0x60, 0x70, 0x70, 0x70, 0x00, 0x90}, // 361f
    {0xB5, 0xB5, 0xB5, 0xB5, 0xB5, 0xB5, 0xB5, 0x74}, // 2407
    {0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x33, 0x33}, // 2614
    {0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x3E, 0x39, 0x39}, // 2616
    {0xF4, 0x84, 0x84, 0x84, 0x54, 0x34, 0x04, 0x04}, // 240f
    {0xA4, 0x54, 0x54, 0x54, 0x34, 0x34, 0x04, 0x04}, // 2417
    {0x54, 0x24, 0x24, 0x24, 0x24, 0x34, 0x04, 0x04}, // 241f
    {0x04, 0x24, 0x24, 0x24, 0x54, 0x34, 0x04, 0x04}, // 2607
    {0x04, 0x54, 0x54, 0x54, 0x64, 0x34, 0x04, 0x04}, // 260f
    {0x04, 0x84, 0x84, 0x84, 0x94, 0x34, 0xF4, 0xF4}, // 2617
    {0x16, 0x48, 0x16, 0x48, 0xC3, 0x48, 0x00, 0x00}, // 261d 261f
    {0x90, 0x40, 0x90, 0x40, 0x04, 0x40, 0xFF, 0xFF}, // 3401 3403
    {0x2A, 0x2A, 0x2C, 0x2B, 0x2A, 0x2A, 0x20, 0x20}, // 2409 .. 2413
    {0x29, 0x29, 0x2B, 0x2A, 0x29, 0x29, 0x20, 0x20}, // 2419 .. 2603
    {0x28, 0x28, 0x2A, 0x29, 0x28, 0x28, 0x20, 0x20}, // 2609 .. 2613
};

void reverb_values(uint8_t type, uint16_t *rows) {
    for (unsigned row = 0; row < FX_REVERB_COUNT; ++row) {
        const ReverbRow &r = reverb_rows[row];
        const unsigned own = reverb_bytes[r.type_byte & ~TYPE_BYTE_HIGH][type - 1];
        rows[row] = static_cast<uint16_t>((r.type_byte & TYPE_BYTE_HIGH) != 0
                                              ? own << 8 | r.shared
                                              : static_cast<unsigned>(r.shared) << 8 | own);
    }
}

// Bass sets 3601 and 3611, whose high byte is one above 3601's.
struct BassLevel {
    uint16_t r3601;
    uint8_t r3611; // low byte
    uint8_t addend;
};

const BassLevel bass_levels[FX_EQ_LEVELS] = {
    {0xD26A, 0x6A, 0}, {0xD25B, 0x5B, 0}, {0xD24C, 0x4C, 0}, {0xD23D, 0x3D, 0}, // -12 -8 -6 -4
    {0xD21F, 0x1F, 0}, {0xC208, 0x08, 1}, {0xC219, 0x19, 1}, {0xC22A, 0x2A, 1}, // -2 0 +2 +4
    {0xC24C, 0x4C, 1}, {0xC26E, 0x6E, 1}, {0xC248, 0x84, 2}, {0xC26A, 0x6A, 2}, // +6 +8 +10 +12
};

// Treble sets eight rows from four values: 3411 and 341b share a low byte (high 82 and
// 03), so do 360b and 3617 (02 and 83); 3607 and 3619 are 3413 and 360d plus 0100.
struct TrebleLevel {
    uint16_t r3413;
    uint16_t r360d;
    uint8_t r3411; // low byte
    uint8_t r360b; // low byte
    uint8_t addend;
};

const TrebleLevel treble_levels[FX_EQ_LEVELS] = {
    {0xC26A, 0xD208, 0x1E, 0x1E, 1}, // -12
    {0xC25B, 0xD208, 0x1E, 0x1E, 1}, // -8
    {0xC24C, 0xD208, 0x1E, 0x1E, 1}, // -6
    {0xC23D, 0xD208, 0x1E, 0x1E, 1}, // -4
    {0xC21F, 0xD208, 0x1E, 0x1E, 1}, // -2
    {0xD208, 0xD208, 0x1E, 0x1E, 2}, // 0
    {0xD208, 0xD219, 0x1E, 0x1D, 2}, // +2
    {0xD208, 0xD22A, 0x1E, 0x1C, 2}, // +4
    {0xD208, 0xD24C, 0x1E, 0x1A, 2}, // +6
    {0xD208, 0xD26E, 0x1E, 0x19, 2}, // +8
    {0xD219, 0xD26E, 0x1D, 0x19, 2}, // +10
    {0xD22A, 0xD26E, 0x1C, 0x19, 2}, // +12
};

const char level_labels[FX_EQ_LEVELS][4] = {"-12", "-8", "-6", "-4", "-2",  "0",
                                            "+2",  "+4", "+6", "+8", "+10", "+12"};

// Each EQ row is one of a pair's source words plus a constant high byte.
enum : uint8_t { SRC_3601, SRC_3611, SRC_3413, SRC_360D, SRC_3411_LOW, SRC_360B_LOW, SRC_ADDENDS };

struct EqRow {
    uint8_t source;
    uint8_t add_high;
};

const EqRow eq_rows[FX_EQ_COUNT] = {
    {SRC_3601, 0x00},     {SRC_3611, 0x00},    // 3601 3611
    {SRC_3411_LOW, 0x82}, {SRC_3413, 0x00},    // 3411 3413
    {SRC_3411_LOW, 0x03}, {SRC_3413, 0x01},    // 341b 3607
    {SRC_360B_LOW, 0x02}, {SRC_360D, 0x00},    // 360b 360d
    {SRC_360B_LOW, 0x83}, {SRC_360D, 0x01},    // 3617 3619
    {SRC_ADDENDS, 0x02},  {SRC_ADDENDS, 0x83}, // 3615 = a + 0262, 361d = a + 8362
};

void eq_values(FxEqPair pair, uint16_t *rows) {
    const BassLevel &b = bass_levels[pair.bass];
    const TrebleLevel &t = treble_levels[pair.treble];
    const unsigned sources[] = {b.r3601,
                                (b.r3601 & 0xFF00u) + 0x100u + b.r3611,
                                t.r3413,
                                t.r360d,
                                t.r3411,
                                t.r360b,
                                static_cast<unsigned>(b.addend) + t.addend + 0x62u};
    for (unsigned row = 0; row < FX_EQ_COUNT; ++row) {
        const EqRow &r = eq_rows[row];
        rows[row] = static_cast<uint16_t>(sources[r.source] + (unsigned{r.add_high} << 8));
    }
}

bool words_equal(const uint16_t *a, const uint16_t *b, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

uint8_t fx_chorus_type(const FxValues &values) {
    for (uint8_t type = 1; type <= FX_CHORUS_TYPES; ++type) {
        uint32_t rows[FX_CHORUS_COUNT];
        chorus_values(type, rows);
        unsigned row = 0;
        while (row < FX_CHORUS_COUNT) {
            const uint32_t held = FxRegisterTable[row].width == 32 ? 0xFFFFFFFFu : 0x0000FFFFu;
            if (((values.chorus[row] ^ rows[row]) & held) != 0) {
                break;
            }
            ++row;
        }
        if (row == FX_CHORUS_COUNT) {
            return type;
        }
    }
    return FX_TYPE_CUSTOM;
}

uint8_t fx_reverb_type(const FxValues &values) {
    for (uint8_t type = 1; type <= FX_REVERB_TYPES; ++type) {
        uint16_t rows[FX_REVERB_COUNT];
        reverb_values(type, rows);
        if (words_equal(values.reverb, rows, FX_REVERB_COUNT)) {
            return type;
        }
    }
    return FX_TYPE_CUSTOM;
}

bool fx_eq_pair(const FxValues &values, FxEqPair *pair) {
    FxEqPair candidate;
    for (candidate.bass = 0; candidate.bass < FX_EQ_LEVELS; ++candidate.bass) {
        for (candidate.treble = 0; candidate.treble < FX_EQ_LEVELS; ++candidate.treble) {
            uint16_t rows[FX_EQ_COUNT];
            eq_values(candidate, rows);
            if (words_equal(values.eq, rows, FX_EQ_COUNT)) {
                *pair = candidate;
                return true;
            }
        }
    }
    return false;
}

void fx_set_chorus_type(FxValues &values, uint8_t type) {
    chorus_values(type, values.chorus);
}

void fx_set_reverb_type(FxValues &values, uint8_t type) {
    reverb_values(type, values.reverb);
}

void fx_set_eq(FxValues &values, FxEqPair pair) {
    eq_values(pair, values.eq);
}

FxEqPair fx_eq_choose(const FxValues &values, uint8_t bass, uint8_t treble) {
    FxEqPair pair = {FX_EQ_LEVEL_0DB, FX_EQ_LEVEL_0DB};
    fx_eq_pair(values, &pair);
    if (bass != FX_EQ_NO_LEVEL) {
        pair.bass = bass;
    }
    if (treble != FX_EQ_NO_LEVEL) {
        pair.treble = treble;
    }
    return pair;
}

const char *fx_chorus_name(uint8_t type) {
    return nth_name(chorus_names, type);
}

const char *fx_reverb_name(uint8_t type) {
    return nth_name(reverb_names, type);
}

const char *fx_eq_level_label(uint8_t level) {
    return level_labels[level];
}

uint8_t fx_eq_level_named(const char *text) {
    for (uint8_t level = 0; level < FX_EQ_LEVELS; ++level) {
        const char *label = level_labels[level];
        // A positive label may be given without its '+'.
        const char *given = text;
        if (label[0] == '+' && given[0] != '+') {
            ++label;
        }
        while (*label != '\0' && *label == *given) {
            ++label;
            ++given;
        }
        if (*label == '\0' && *given == '\0') {
            return level;
        }
    }
    return FX_EQ_NO_LEVEL;
}
