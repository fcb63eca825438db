// The factory effect types. Each group of rows is a run of bytes of FxValues, the slots
// low byte first; a table says, byte by byte, whether the byte is one that all of the
// group's selections (types or levels) share or one of the selection's own. One routine
// sets and recognises every group from its table, so a group costs little but its data.
#include "fx/fx_types.h"

#include <stddef.h>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the tables list slot bytes low first");

namespace {

// A place: SHARED | i is the group's shared byte i, i alone the selection's own byte i.
// UNHELD is the high half of a 16-bit chorus row's 32-bit slot: the chip has no such
// half, so it is cleared and never compared.
enum : uint8_t { SHARED = 0x80, UNHELD = 0xFF };

struct TypeGroup {
    const uint8_t *places; // then each selection's own bytes in turn
    uint8_t first;         // offset of the group's first byte in FxValues
    uint8_t count;         // the group's bytes
    uint8_t width;         // own bytes per selection
    uint8_t selections;
};

// The bytes the selections of a group share, named by group and value: those of the
// chorus types, of the reverb types, of the EQ levels.
enum : uint8_t {
    C_E6 = SHARED,
    C_BC,
    C_00,
    C_80,
    R_B4,
    R_A4,
    R_95,
    R_84,
    R_3A,
    R_B5,
    R_72,
    R_44,
    R_45,
    R_A5,
    R_85,
    E_82,
    E_03,
    E_02,
    E_D2,
    E_83,
    E_D3,
    C__ = UNHELD,
};
const uint8_t shared_bytes[] = {0xE6, 0xBC, 0x00, 0x80, 0xB4, 0xA4, 0x95, 0x84, 0x3A, 0xB5, 0x72,
                                0x44, 0x45, 0xA5, 0x85, 0x82, 0x03, 0x02, 0xD2, 0x83, 0xD3};

// Chorus: 4 bytes for each of the 7 rows, the four 32-bit rows in full.
constexpr uint8_t chorus_places[FX_CHORUS_COUNT * 4] = {
    0,    C_E6, C__,  C__,  // 3409
    1,    2,    C__,  C__,  // 340c
    3,    C_BC, C__,  C__,  // 3603
    C_00, 4,    5,    C_00, // 1409
    6,    7,    C_00, C_00, // 140a
    C_00, C_80, C_00, C_00, // 140d
    C_00, C_00, C_00, C_00, // 140e
};
// Each type's own bytes: 3409 low, 340c, 3603 low, 1409 bits 8-23, 140a bits 0-15.
constexpr uint8_t chorus_own[FX_CHORUS_TYPES][8] = {
    {0x00, 0xF6, 0x03, 0x2C, 0x00, 0x00, 0x6D, 0x00}, // Chorus 1
    {0x08, 0x1A, 0x03, 0x6E, 0x00, 0x00, 0x7C, 0x01}, // Chorus 2
    {0x10, 0x1A, 0x03, 0x84, 0x00, 0x00, 0x83, 0x00}, // Chorus 3
    {0x20, 0x69, 0x02, 0x6E, 0x00, 0x00, 0x7C, 0x01}, // Chorus 4
    {0x80, 0xD3, 0x04, 0xA6, 0x00, 0x00, 0x5B, 0x00}, // Feedback
    {0xE0, 0x4E, 0x04, 0x37, 0x00, 0x00, 0x26, 0x00}, // Flanger
    {0x00, 0x06, 0x0B, 0x00, 0xE0, 0x06, 0x83, 0x00}, // Short Delay
    {0xC0, 0x06, 0x0B, 0x00, 0xE0, 0x06, 0x83, 0x00}, // Short Delay + Feedback
};

// Reverb: 2 bytes for each of the 28 rows. The type's byte is the low one except in
// 2614 and 2616.
constexpr uint8_t reverb_places[FX_REVERB_COUNT * 2] = {
    0,    R_B4, 1,    R_A4, 2,  R_95, 3,  R_84, // 2403 2405 361f 2407
    R_3A, 4,    R_B5, 5,                        // 2614 2616
    6,    R_72, 7,    R_72, 8,  R_72,           // 240f 2417 241f
    9,    R_72, 10,   R_72, 11, R_72,           // 2607 260f 2617
    12,   R_44, 12,   R_45, 13, R_A4, 13, R_A5, // 261d 261f 3401 3403
    14,   R_84, 14,   R_85, 14, R_84, 14, R_85, // 2409 240b 2411 2413
    15,   R_84, 15,   R_85, 15, R_84, 15, R_85, // 2419 241b 2601 2603
    16,   R_84, 16,   R_85, 16, R_84, 16, R_85, // 2609 260b 2611 2613
};
// Each type's own bytes, for 2403, 2405, 361f, 2407, 2614, 2616, 240f, 2417, 241f, 2607,
// 260f, 2617, 261d and 261f, 3401 and 3403, 2409 to 2413, 2419 to 2603, 2609 to 2613.
constexpr uint8_t reverb_own[FX_REVERB_TYPES][17] = {
    // Room 1
    {0x88, 0x50, 0x50, 0xB5, 0x38, 0x3E, 0xF4, 0xA4, 0x54, 0x04, 0x04, 0x04, 0x16, 0x90, 0x2A, 0x29,
     0x28},
    // Room 2
    {0x88, 0x58, 0x58, 0xB5, 0x38, 0x3E, 0x84, 0x54, 0x24, 0x24, 0x54, 0x84, 0x48, 0x40, 0x2A, 0x29,
     0x28},
    // Room 3
    {0x88, 0x60, 0x60, 0xB5, 0x38, 0x3E, 0x84, 0x54, 0x24, 0x24, 0x54, 0x84, 0x16, 0x90, 0x2C, 0x2B,
     0x2A},
    // Hall 1
    {0x88, 0x70, 0x70, 0xB5, 0x38, 0x3E, 0x84, 0x54, 0x24, 0x24, 0x54, 0x84, 0x48, 0x40, 0x2B, 0x2A,
     0x29},
    // Hall 2
    {0x88, 0x70, 0x70, 0xB5, 0x38, 0x3E, 0x54, 0x34, 0x24, 0x54, 0x64, 0x94, 0xC3, 0x04, 0x2A, 0x29,
     0x28},
    // Plate
    {0xFF, 0x70, 0x70, 0xB5, 0x38, 0x3E, 0x34, 0x34, 0x34, 0x34, 0x34, 0x34, 0x48, 0x40, 0x2A, 0x29,
     0x28},
    // Delay
    {0xFF, 0x70, 0x00, 0xB5, 0x33, 0x39, 0x04, 0x04, 0x04, 0x04, 0x04, 0xF4, 0x00, 0xFF, 0x20, 0x20,
     0x20},
    // Panning Delay
    {0xFF, 0x90, 0x90, 0x74, 0x33, 0x39, 0x04, 0x04, 0x04, 0x04, 0x04, 0xF4, 0x00, 0xFF, 0x20, 0x20,
     0x20},
};

// EQ: the bass level sets 3601 and 3611, the treble level the next eight rows, and the
// last two rows, 3615 and 361d, are 0262 and 8362 plus the sum of the two levels'
// addends.
const uint8_t bass_addends[FX_EQ_LEVELS] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2};
const uint8_t treble_addends[FX_EQ_LEVELS] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
constexpr uint8_t bass_places[] = {0, 1, 2, 3}; // 3601 3611
// Each level's own bytes: 3601, 3611.
constexpr uint8_t bass_own[FX_EQ_LEVELS][4] = {
    {0x6A, 0xD2, 0x6A, 0xD3}, // -12
    {0x5B, 0xD2, 0x5B, 0xD3}, // -8
    {0x4C, 0xD2, 0x4C, 0xD3}, // -6
    {0x3D, 0xD2, 0x3D, 0xD3}, // -4
    {0x1F, 0xD2, 0x1F, 0xD3}, // -2
    {0x08, 0xC2, 0x08, 0xC3}, // 0
    {0x19, 0xC2, 0x19, 0xC3}, // +2
    {0x2A, 0xC2, 0x2A, 0xC3}, // +4
    {0x4C, 0xC2, 0x4C, 0xC3}, // +6
    {0x6E, 0xC2, 0x6E, 0xC3}, // +8
    {0x48, 0xC2, 0x84, 0xC3}, // +10
    {0x6A, 0xC2, 0x6A, 0xC3}, // +12
};
constexpr uint8_t treble_places[] = {
    0, E_82, 1, 2,    // 3411 3413
    0, E_03, 1, 3,    // 341b 3607
    4, E_02, 5, E_D2, // 360b 360d
    4, E_83, 5, E_D3, // 3617 3619
};
// Each level's own bytes: the low byte of 3411 and 341b, 3413, the high byte of 3607
// (whose low byte is 3413's), the low bytes of 360b and 3617, of 360d and 3619.
constexpr uint8_t treble_own[FX_EQ_LEVELS][6] = {
    {0x1E, 0x6A, 0xC2, 0xC3, 0x1E, 0x08}, // -12
    {0x1E, 0x5B, 0xC2, 0xC3, 0x1E, 0x08}, // -8
    {0x1E, 0x4C, 0xC2, 0xC3, 0x1E, 0x08}, // -6
    {0x1E, 0x3D, 0xC2, 0xC3, 0x1E, 0x08}, // -4
    {0x1E, 0x1F, 0xC2, 0xC3, 0x1E, 0x08}, // -2
    {0x1E, 0x08, 0xD2, 0xD3, 0x1E, 0x08}, // 0
    {0x1E, 0x08, 0xD2, 0xD3, 0x1D, 0x19}, // +2
    {0x1E, 0x08, 0xD2, 0xD3, 0x1C, 0x2A}, // +4
    {0x1E, 0x08, 0xD2, 0xD3, 0x1A, 0x4C}, // +6
    {0x1E, 0x08, 0xD2, 0xD3, 0x19, 0x6E}, // +8
    {0x1D, 0x19, 0xD2, 0xD3, 0x19, 0x6E}, // +10
    {0x1C, 0x2A, 0xD2, 0xD3, 0x19, 0x6E}, // +12
};
// 3615 and 361d: their low byte is 62 plus the sum of the addends, 0 to 4.
constexpr uint8_t sum_places[] = {0, E_02, 0, E_83};
constexpr uint8_t sum_own[5][1] = {{0x62}, {0x63}, {0x64}, {0x65}, {0x66}};

// A group's places and its own bytes in one run, so that a group needs one address.
template <size_t Count, size_t Selections, size_t Width> struct TypeBytes {
    uint8_t bytes[Count + Selections * Width];
};
template <size_t Count, size_t Selections, size_t Width>
constexpr TypeBytes<Count, Selections, Width> joined(const uint8_t (&places)[Count],
                                                     const uint8_t (&own)[Selections][Width]) {
    TypeBytes<Count, Selections, Width> run = {};
    for (size_t i = 0; i < Count; ++i) {
        run.bytes[i] = places[i];
    }
    for (size_t i = 0; i < Selections * Width; ++i) {
        run.bytes[Count + i] = own[i / Width][i % Width];
    }
    return run;
}
template <size_t Count, size_t Selections, size_t Width>
constexpr TypeGroup type_group(const TypeBytes<Count, Selections, Width> &run, size_t first) {
    return {run.bytes, static_cast<uint8_t>(first), Count, Width, Selections};
}

constexpr auto chorus_run = joined(chorus_places, chorus_own);
constexpr auto reverb_run = joined(reverb_places, reverb_own);
constexpr auto bass_run = joined(bass_places, bass_own);
constexpr auto treble_run = joined(treble_places, treble_own);
constexpr auto sum_run = joined(sum_places, sum_own);

enum Group : uint8_t { CHORUS_TYPES, REVERB_TYPES, BASS_LEVELS, TREBLE_LEVELS, EQ_SUM };
const TypeGroup groups[] = {
    type_group(chorus_run, 0),
    type_group(reverb_run, offsetof(FxValues, reverb)),
    type_group(bass_run, offsetof(FxValues, eq)),
    type_group(treble_run, offsetof(FxValues, eq) + 4),
    type_group(sum_run, offsetof(FxValues, eq) + 20),
};

// Sets the group's bytes to selection `set` (1..) and returns it or, with `set` 0,
// returns the selection (1..) they hold, or 0 for none. The values are written only
// when `set` is not 0.
uint8_t selection(const TypeGroup &g, const FxValues &values, uint8_t set) {
    uint8_t *bytes = reinterpret_cast<uint8_t *>(const_cast<FxValues *>(&values)) + g.first;
    const uint8_t *own = g.places + g.count;
    for (uint8_t s = 1; s <= g.selections; ++s, own += g.width) {
        unsigned i = 0;
        for (; i < g.count; ++i) {
            const uint8_t at = g.places[i];
            const uint8_t byte = at == UNHELD         ? 0
                                 : (at & SHARED) != 0 ? shared_bytes[at & ~SHARED]
                                                      : own[at];
            if (s == set) {
                bytes[i] = byte;
            } else if (at != UNHELD && bytes[i] != byte) {
                break;
            }
        }
        if (s == set || (i == g.count && set == 0)) {
            return s;
        }
    }
    return 0;
}

// The sum group's selection for a pair: 1 plus the levels' addends.
uint8_t eq_sum(uint8_t bass, uint8_t treble) {
    return static_cast<uint8_t>(1 + bass_addends[bass] + treble_addends[treble]);
}

// The name of no type, then the chorus and the reverb names in type order, each ended by
// a NUL.
const char type_names[] = "custom\0Chorus 1\0Chorus 2\0Chorus 3\0Chorus 4\0Feedback\0Flanger\0"
                          "Short Delay\0Short Delay + Feedback\0"
                          "Room 1\0Room 2\0Room 3\0Hall 1\0Hall 2\0Plate\0Delay\0Panning Delay";
const char level_labels[] = "-12\0-8\0-6\0-4\0-2\0000\0+2\0+4\0+6\0+8\0+10\0+12";

// The text after the first `skip` NULs. Out of line: the three lookups share one copy
// (16 bytes less in FXEDIT.COM).
[[gnu::noinline]] const char *nth_text(const char *texts, uint8_t skip) {
    while (skip-- != 0) {
        while (*texts++ != '\0') {
        }
    }
    return texts;
}

} // namespace

uint8_t fx_group_type(const FxValues &values, FxGroup group) {
    static_assert(CHORUS_TYPES == unsigned{FX_CHORUS} && REVERB_TYPES == unsigned{FX_REVERB},
                  "a group's own table");
    return selection(groups[group], values, 0);
}

uint8_t fx_chorus_type(const FxValues &values) {
    return fx_group_type(values, FX_CHORUS);
}

uint8_t fx_reverb_type(const FxValues &values) {
    return fx_group_type(values, FX_REVERB);
}

// The bass rows name the bass level and the treble rows the treble level, each alone;
// the pair holds when the last two rows follow from both.
bool fx_eq_pair(const FxValues &values, FxEqPair *pair) {
    uint8_t held[3];
    for (unsigned i = 0; i < 3; ++i) {
        held[i] = selection(groups[BASS_LEVELS + i], values, 0);
    }
    if (held[0] == 0 || held[1] == 0 || held[2] != eq_sum(held[0] - 1, held[1] - 1)) {
        return false;
    }
    pair->bass = held[0] - 1;
    pair->treble = held[1] - 1;
    return true;
}

void fx_set_group_type(FxValues &values, FxGroup group, uint8_t type) {
    selection(groups[group], values, type);
}

void fx_set_chorus_type(FxValues &values, uint8_t type) {
    fx_set_group_type(values, FX_CHORUS, type);
}

void fx_set_reverb_type(FxValues &values, uint8_t type) {
    fx_set_group_type(values, FX_REVERB, type);
}

void fx_set_eq(FxValues &values, FxEqPair pair) {
    const uint8_t chosen[3] = {static_cast<uint8_t>(pair.bass + 1),
                               static_cast<uint8_t>(pair.treble + 1),
                               eq_sum(pair.bass, pair.treble)};
    for (unsigned i = 0; i < 3; ++i) {
        selection(groups[BASS_LEVELS + i], values, chosen[i]);
    }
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

const char *fx_group_type_name(FxGroup group, uint8_t type) {
    static_assert(FX_CHORUS_TYPES == FX_REVERB_TYPES, "the reverb names start at a group's step");
    return nth_text(type_names, type == FX_TYPE_CUSTOM
                                    ? 0
                                    : static_cast<uint8_t>(group * FX_CHORUS_TYPES + type));
}

const char *fx_chorus_name(uint8_t type) {
    return fx_group_type_name(FX_CHORUS, type);
}

const char *fx_reverb_name(uint8_t type) {
    return fx_group_type_name(FX_REVERB, type);
}

const char *fx_eq_level_label(uint8_t level) {
    return nth_text(level_labels, level);
}

uint8_t fx_eq_level_named(const char *text) {
    for (uint8_t level = 0; level < FX_EQ_LEVELS; ++level) {
        const char *label = fx_eq_level_label(level);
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
