// The factory effect types as the programs carry them: a compact form made at compile
// time from the plain rows of fx_type_rows.h, which the programs never hold themselves.
//
// A group is a run of bytes of FxValues, the slots low byte first, that its selections
// (types or levels) set: the chorus slots, the reverb slots, the two bass slots, the
// eight treble slots. Each byte of the run has a place: one that every selection gives
// alike (one of the shared bytes, a pool for all groups), one each selection gives for
// itself (one of its own bytes, kept once however many places hold it), or the high half
// of a 16-bit chorus row's slot, which the chip has not. The EQ's two sum rows follow from both
// levels.
#include "fx/fx_types.h"

#include <stddef.h>

#include "fx/fx_type_rows.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a group's bytes are slots low first");

namespace {

// ---- The compact form, made at compile time

// A group's selections as the bytes they give its run of FxValues, and which of the bytes
// the chip holds.
template <size_t Count, size_t Selections> struct SelectionBytes {
    uint8_t byte[Selections][Count];
    bool held[Count];
};

// Puts the bytes selection `s` gives one slot of the group, from byte `at` of its run:
// `size` bytes low first, of which the chip holds the low `held`.
template <size_t Count, size_t Selections>
constexpr void put_slot(SelectionBytes<Count, Selections> &bytes, size_t s, size_t at,
                        uint32_t value, size_t size, size_t held) {
    for (size_t k = 0; k < size; ++k, value >>= 8) {
        bytes.byte[s][at + k] = static_cast<uint8_t>(value);
        bytes.held[at + k] = k < held;
    }
}

// Rows 0 to 2 are 16-bit registers in 32-bit slots, the other chorus rows 32-bit ones.
constexpr auto chorus_bytes() {
    SelectionBytes<sizeof(FxValues::chorus), FX_CHORUS_TYPES> bytes = {};
    for (size_t type = 0; type < FX_CHORUS_TYPES; ++type) {
        for (size_t row = 0; row < FX_CHORUS_COUNT; ++row) {
            put_slot(bytes, type, row * 4, FxChorusTypeRows[type].values[row], 4,
                     row < FX_FIRST_DWORD_ROW ? 2 : 4);
        }
    }
    return bytes;
}

// Groups of 16-bit slots: each row of Rows gives the group's slots its words.
template <size_t Slots, size_t Selections, class Row>
constexpr SelectionBytes<Slots * sizeof(uint16_t), Selections>
word_bytes(const Row (&rows)[Selections]) {
    SelectionBytes<Slots * sizeof(uint16_t), Selections> bytes = {};
    for (size_t s = 0; s < Selections; ++s) {
        for (size_t slot = 0; slot < Slots; ++slot) {
            put_slot(bytes, s, slot * 2, rows[s].words[slot], 2, 2);
        }
    }
    return bytes;
}

constexpr auto reverb_bytes() {
    return word_bytes<FX_REVERB_COUNT>(FxReverbTypeRows);
}
constexpr auto bass_bytes() {
    return word_bytes<FX_BASS_ROWS>(FxBassLevelRows);
}
constexpr auto treble_bytes() {
    return word_bytes<FX_TREBLE_ROWS>(FxTrebleLevelRows);
}

// A place: SHARED | i is byte i of the shared pool, i alone the selection's own byte i.
// UNHELD, the high half of a 16-bit chorus row's slot, is cleared and never compared.
enum : uint8_t { SHARED = 0x80, UNHELD = 0xFF };

// The pool: each byte that all of some group's selections give alike, once. A pool too
// large for a place does not compile.
struct SharedBytes {
    uint8_t byte[SHARED];
    size_t count;
};

template <size_t Count, size_t Selections>
constexpr bool alike(const SelectionBytes<Count, Selections> &bytes, size_t i) {
    for (size_t s = 1; s < Selections; ++s) {
        if (bytes.byte[s][i] != bytes.byte[0][i]) {
            return false;
        }
    }
    return true;
}

constexpr size_t shared_index(const SharedBytes &shared, uint8_t byte) {
    size_t j = 0;
    while (j < shared.count && shared.byte[j] != byte) {
        ++j;
    }
    return j;
}

template <size_t Count, size_t Selections>
constexpr SharedBytes with_shared(SharedBytes shared,
                                  const SelectionBytes<Count, Selections> &bytes) {
    for (size_t i = 0; i < Count; ++i) {
        if (bytes.held[i] && alike(bytes, i) &&
            shared_index(shared, bytes.byte[0][i]) == shared.count) {
            shared.byte[shared.count++] = bytes.byte[0][i];
        }
    }
    return shared;
}

constexpr SharedBytes all_shared = with_shared(
    with_shared(with_shared(with_shared({}, chorus_bytes()), reverb_bytes()), bass_bytes()),
    treble_bytes());

// Where each of a group's bytes comes from, with each selection's own bytes in arrays as
// long as the group, of which the first `width` are used.
template <size_t Count, size_t Selections> struct Layout {
    uint8_t place[Count];
    uint8_t own[Selections][Count];
    size_t width;
};

template <size_t Count, size_t Selections>
constexpr Layout<Count, Selections> layout_of(const SelectionBytes<Count, Selections> &bytes) {
    Layout<Count, Selections> out = {};
    for (size_t i = 0; i < Count; ++i) {
        if (!bytes.held[i]) {
            out.place[i] = UNHELD;
            continue;
        }
        if (alike(bytes, i)) {
            out.place[i] =
                static_cast<uint8_t>(SHARED | shared_index(all_shared, bytes.byte[0][i]));
            continue;
        }
        // A column of own bytes kept already for another place, or a new one.
        size_t j = 0;
        for (; j < out.width; ++j) {
            bool same = true;
            for (size_t s = 0; s < Selections; ++s) {
                same = same && out.own[s][j] == bytes.byte[s][i];
            }
            if (same) {
                break;
            }
        }
        if (j == out.width) {
            for (size_t s = 0; s < Selections; ++s) {
                out.own[s][j] = bytes.byte[s][i];
            }
            ++out.width;
        }
        out.place[i] = static_cast<uint8_t>(j);
    }
    return out;
}

// The group's places, then each selection's own bytes in turn, in one run, so that a group
// needs one address.
template <size_t Length> struct CompactBytes { uint8_t bytes[Length]; };

template <size_t Width, size_t Count, size_t Selections>
constexpr CompactBytes<Count + Selections * Width>
compact(const Layout<Count, Selections> &layout) {
    static_assert(Width < SHARED, "a place is a byte");
    constexpr size_t LENGTH = Count + Selections * Width;
    CompactBytes<LENGTH> run = {};
    size_t at = 0;
    for (size_t i = 0; i < Count; ++i) {
        run.bytes[at++] = layout.place[i];
    }
    for (size_t s = 0; s < Selections; ++s) {
        for (size_t i = 0; i < Width; ++i) {
            run.bytes[at++] = layout.own[s][i];
        }
    }
    return run;
}

template <size_t Count> constexpr CompactBytes<Count> shared_run(const SharedBytes &shared) {
    CompactBytes<Count> run = {};
    for (size_t i = 0; i < Count; ++i) {
        run.bytes[i] = shared.byte[i];
    }
    return run;
}

constexpr auto shared_bytes = shared_run<all_shared.count>(all_shared);

constexpr auto chorus_layout = layout_of(chorus_bytes());
constexpr auto reverb_layout = layout_of(reverb_bytes());
constexpr auto bass_layout = layout_of(bass_bytes());
constexpr auto treble_layout = layout_of(treble_bytes());

constexpr auto chorus_run = compact<chorus_layout.width>(chorus_layout);
constexpr auto reverb_run = compact<reverb_layout.width>(reverb_layout);
constexpr auto bass_run = compact<bass_layout.width>(bass_layout);
constexpr auto treble_run = compact<treble_layout.width>(treble_layout);

// ---- What the programs read

struct TypeGroup {
    const uint8_t *bytes; // the places, then each selection's own bytes
    uint8_t first;        // offset of the group's first byte in FxValues
    uint8_t count;        // the group's bytes: its places
    uint8_t width;        // own bytes per selection
    uint8_t selections;
};

template <size_t Count, size_t Selections, size_t Length>
constexpr TypeGroup type_group(const Layout<Count, Selections> &layout,
                               const CompactBytes<Length> &run, size_t first) {
    return {run.bytes, static_cast<uint8_t>(first), static_cast<uint8_t>(Count),
            static_cast<uint8_t>(layout.width), static_cast<uint8_t>(Selections)};
}

// The EQ slots: the bass rows', the treble rows', the sum rows'.
constexpr size_t FIRST_TREBLE_SLOT = FX_BASS_ROWS;
constexpr size_t FIRST_SUM_SLOT = FIRST_TREBLE_SLOT + FX_TREBLE_ROWS;

constexpr TypeGroup type_groups[] = {
    type_group(chorus_layout, chorus_run, offsetof(FxValues, chorus)),
    type_group(reverb_layout, reverb_run, offsetof(FxValues, reverb)),
};
static_assert(FX_CHORUS == 0 && FX_REVERB == 1, "type_groups by FxGroup");
constexpr TypeGroup bass_levels = type_group(bass_layout, bass_run, offsetof(FxValues, eq));
constexpr TypeGroup treble_levels = type_group(
    treble_layout, treble_run, offsetof(FxValues, eq) + FIRST_TREBLE_SLOT * sizeof(uint16_t));

// The group's bytes lie inside the FxValues array that holds them, from `first` to `end`.
constexpr bool inside(const TypeGroup &g, size_t first, size_t end) {
    return g.first >= first && g.first + g.count <= end;
}
static_assert(inside(type_groups[FX_CHORUS], offsetof(FxValues, chorus),
                     offsetof(FxValues, chorus) + sizeof(FxValues::chorus)),
              "the chorus slots");
static_assert(inside(type_groups[FX_REVERB], offsetof(FxValues, reverb),
                     offsetof(FxValues, reverb) + sizeof(FxValues::reverb)),
              "the reverb slots");
static_assert(inside(bass_levels, offsetof(FxValues, eq),
                     offsetof(FxValues, eq) + FIRST_TREBLE_SLOT * sizeof(uint16_t)),
              "the bass slots");
static_assert(inside(treble_levels, offsetof(FxValues, eq) + FIRST_TREBLE_SLOT * sizeof(uint16_t),
                     offsetof(FxValues, eq) + FIRST_SUM_SLOT * sizeof(uint16_t)),
              "the treble slots");
static_assert(FIRST_SUM_SLOT + FX_EQ_SUM_ROWS == FX_EQ_COUNT, "the sum slots end the EQ");

// The values as bytes, slots low byte first: a copy, so that reading them changes nothing.
struct ValueBytes {
    uint8_t byte[sizeof(FxValues)];
};

// The byte at place `at`, not UNHELD, of a selection whose own bytes start at `own`.
uint8_t place_byte(const uint8_t *own, uint8_t at) {
    return (at & SHARED) != 0 ? shared_bytes.bytes[at & ~SHARED] : own[at];
}

// Puts the bytes selection `s` (0..) gives the group's run in `run`, 0 at its UNHELD
// places.
void put_selection(const TypeGroup &g, uint8_t s, uint8_t *run) {
    const uint8_t *own = g.bytes + g.count + s * g.width;
    for (unsigned i = 0; i < g.count; ++i) {
        run[i] = g.bytes[i] == UNHELD ? 0 : place_byte(own, g.bytes[i]);
    }
}

// The selection (1..) whose bytes the group's run holds, but for its UNHELD places, or 0
// for none.
uint8_t selection_held(const TypeGroup &g, const FxValues &values) {
    const ValueBytes held = __builtin_bit_cast(ValueBytes, values);
    const uint8_t *run = held.byte + g.first;
    const uint8_t *own = g.bytes + g.count;
    for (uint8_t s = 1; s <= g.selections; ++s, own += g.width) {
        unsigned i = 0;
        while (i < g.count && (g.bytes[i] == UNHELD || run[i] == place_byte(own, g.bytes[i]))) {
            ++i;
        }
        if (i == g.count) {
            return s;
        }
    }
    return 0;
}

// Sets the group's run to selection `selection` (1..), its UNHELD places to 0.
void set_selection(const TypeGroup &g, FxValues &values, uint8_t selection) {
    ValueBytes bytes = __builtin_bit_cast(ValueBytes, values);
    put_selection(g, static_cast<uint8_t>(selection - 1), bytes.byte + g.first);
    values = __builtin_bit_cast(FxValues, bytes);
}

// 3615 and 361D: their base words plus the two levels' addends.
struct EqSums {
    uint16_t base[FX_EQ_SUM_ROWS];
    uint8_t bass_addend[FX_EQ_LEVELS];
    uint8_t treble_addend[FX_EQ_LEVELS];
};

constexpr EqSums eq_sums_of_rows() {
    EqSums sums = {};
    for (size_t i = 0; i < FX_EQ_SUM_ROWS; ++i) {
        sums.base[i] = FxEqSumBaseWords[i];
    }
    for (size_t level = 0; level < FX_EQ_LEVELS; ++level) {
        sums.bass_addend[level] = static_cast<uint8_t>(FxBassLevelRows[level].addend);
        sums.treble_addend[level] = static_cast<uint8_t>(FxTrebleLevelRows[level].addend);
    }
    return sums;
}
constexpr EqSums eq_sums = eq_sums_of_rows();

constexpr bool addends_are_bytes() {
    for (size_t level = 0; level < FX_EQ_LEVELS; ++level) {
        if (FxBassLevelRows[level].addend > 0xFF || FxTrebleLevelRows[level].addend > 0xFF) {
            return false;
        }
    }
    return true;
}
static_assert(addends_are_bytes(), "an addend fits EqSums");

// Sum row i's word for the pair.
uint16_t eq_sum_word(FxEqPair pair, uint8_t i) {
    return static_cast<uint16_t>(eq_sums.base[i] + eq_sums.bass_addend[pair.bass] +
                                 eq_sums.treble_addend[pair.treble]);
}

// ---- The names

// Names as one text of NUL-ended names and where each starts in it.
template <size_t Count> struct NameList { const char *name[Count]; };

template <size_t Length, size_t Count> struct NameTexts {
    char text[Length];
    uint8_t start[Count];
};

template <size_t Count> constexpr size_t joined_length(const NameList<Count> &list) {
    size_t length = 0;
    for (size_t i = 0; i < Count; ++i) {
        for (const char *c = list.name[i]; *c != '\0'; ++c) {
            ++length;
        }
        ++length;
    }
    return length;
}

template <size_t Length, size_t Count>
constexpr NameTexts<Length, Count> joined(const NameList<Count> &list) {
    static_assert(Length < 256, "a start is a byte");
    NameTexts<Length, Count> texts = {};
    size_t at = 0;
    for (size_t i = 0; i < Count; ++i) {
        texts.start[i] = static_cast<uint8_t>(at);
        for (const char *c = list.name[i]; *c != '\0'; ++c) {
            texts.text[at++] = *c;
        }
        texts.text[at++] = '\0';
    }
    return texts;
}

// The name of no type, then the chorus and the reverb names in type order.
constexpr NameList<1 + FX_CHORUS_TYPES + FX_REVERB_TYPES> type_name_list() {
    NameList<1 + FX_CHORUS_TYPES + FX_REVERB_TYPES> list = {{"custom"}};
    for (size_t type = 0; type < FX_CHORUS_TYPES; ++type) {
        list.name[1 + type] = FxChorusTypeRows[type].name;
    }
    for (size_t type = 0; type < FX_REVERB_TYPES; ++type) {
        list.name[1 + FX_CHORUS_TYPES + type] = FxReverbTypeRows[type].name;
    }
    return list;
}

// The levels' labels, each in a field as long as the longest ("-12") and its NUL.
struct LevelLabels {
    char label[FX_EQ_LEVELS][4];
};

constexpr LevelLabels level_labels_of_rows() {
    LevelLabels labels = {};
    for (size_t level = 0; level < FX_EQ_LEVELS; ++level) {
        size_t i = 0;
        for (const char *c = FxBassLevelRows[level].label; *c != '\0'; ++c) {
            labels.label[level][i++] = *c;
        }
    }
    return labels;
}

constexpr bool same_text(const char *a, const char *b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr bool bass_and_treble_labels_alike() {
    for (size_t level = 0; level < FX_EQ_LEVELS; ++level) {
        if (!same_text(FxBassLevelRows[level].label, FxTrebleLevelRows[level].label)) {
            return false;
        }
    }
    return true;
}
static_assert(bass_and_treble_labels_alike(), "one label a level");

constexpr auto type_names = joined<joined_length(type_name_list())>(type_name_list());
constexpr LevelLabels level_labels = level_labels_of_rows();

} // namespace

uint8_t fx_group_type(const FxValues &values, FxGroup group) {
    return selection_held(type_groups[group], values);
}

uint8_t fx_chorus_type(const FxValues &values) {
    return fx_group_type(values, FX_CHORUS);
}

uint8_t fx_reverb_type(const FxValues &values) {
    return fx_group_type(values, FX_REVERB);
}

// The bass rows name the bass level and the treble rows the treble level, each alone;
// the pair holds when the sum rows follow from both.
bool fx_eq_pair(const FxValues &values, FxEqPair *pair) {
    const uint8_t bass = selection_held(bass_levels, values);
    const uint8_t treble = selection_held(treble_levels, values);
    if (bass == 0 || treble == 0) {
        return false;
    }
    const FxEqPair held = {static_cast<uint8_t>(bass - 1), static_cast<uint8_t>(treble - 1)};
    for (uint8_t i = 0; i < FX_EQ_SUM_ROWS; ++i) {
        if (values.eq[FIRST_SUM_SLOT + i] != eq_sum_word(held, i)) {
            return false;
        }
    }
    *pair = held;
    return true;
}

void fx_set_group_type(FxValues &values, FxGroup group, uint8_t type) {
    set_selection(type_groups[group], values, type);
}

void fx_set_chorus_type(FxValues &values, uint8_t type) {
    fx_set_group_type(values, FX_CHORUS, type);
}

void fx_set_reverb_type(FxValues &values, uint8_t type) {
    fx_set_group_type(values, FX_REVERB, type);
}

void fx_set_eq(FxValues &values, FxEqPair pair) {
    set_selection(bass_levels, values, static_cast<uint8_t>(pair.bass + 1));
    set_selection(treble_levels, values, static_cast<uint8_t>(pair.treble + 1));
    for (uint8_t i = 0; i < FX_EQ_SUM_ROWS; ++i) {
        values.eq[FIRST_SUM_SLOT + i] = eq_sum_word(pair, i);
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
    static_assert(FX_CHORUS_TYPES == FX_REVERB_TYPES, "the reverb names start a group's step on");
    const uint8_t name =
        type == FX_TYPE_CUSTOM ? 0 : static_cast<uint8_t>(group * FX_CHORUS_TYPES + type);
    return type_names.text + type_names.start[name];
}

const char *fx_chorus_name(uint8_t type) {
    return fx_group_type_name(FX_CHORUS, type);
}

const char *fx_reverb_name(uint8_t type) {
    return fx_group_type_name(FX_REVERB, type);
}

const char *fx_eq_level_label(uint8_t level) {
    return level_labels.label[level];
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
