// The chip's factory effect types as values of the effects registers: 8 chorus types,
// 8 reverb types and 12 levels each of bass and treble, with their names; setting a
// type on a set of values and recognising which type a set of values holds.
#pragma once
#include <stdint.h>

#include "fx/fx.h"

// Chorus and reverb types are numbered 1 to 8 as the tables list them; 0 is custom,
// a group whose values match no type.
enum { FX_TYPE_CUSTOM = 0, FX_CHORUS_TYPES = 8, FX_REVERB_TYPES = 8 };

// Bass and treble levels by index, 0 (-12 dB) to 11 (+12 dB). FX_EQ_LEVELS stands for
// no level: not a label, or not given.
enum { FX_EQ_LEVELS = 12, FX_EQ_LEVEL_0DB = 5, FX_EQ_NO_LEVEL = FX_EQ_LEVELS };

struct FxEqPair {
    uint8_t bass;
    uint8_t treble;
};

// The type (1..8) every chorus row matches, or FX_TYPE_CUSTOM. The four 32-bit rows
// compare in full; the three 16-bit rows by the low half of their slots, the half the
// chip holds.
uint8_t fx_chorus_type(const FxValues &values);
// The type (1..8) all 28 reverb rows match, or FX_TYPE_CUSTOM.
uint8_t fx_reverb_type(const FxValues &values);
// fx_chorus_type or fx_reverb_type, for the Chorus or the Reverb group.
uint8_t fx_group_type(const FxValues &values, FxGroup group);
// True and the pair when all 12 EQ rows match one (bass, treble) pair; false for custom.
bool fx_eq_pair(const FxValues &values, FxEqPair *pair);

// Set every row of the group to the type's values (type 1..8; 32-bit rows in full, the
// high half of a 16-bit row's slot cleared), or to the pair's (levels 0..11).
void fx_set_chorus_type(FxValues &values, uint8_t type);
void fx_set_reverb_type(FxValues &values, uint8_t type);
// fx_set_chorus_type or fx_set_reverb_type, for the Chorus or the Reverb group.
void fx_set_group_type(FxValues &values, FxGroup group, uint8_t type);
void fx_set_eq(FxValues &values, FxEqPair pair);

// The pair to set when a bass or a treble level, or both, is chosen (FX_EQ_NO_LEVEL for
// the one not chosen): the one not chosen stays as the values hold it, or 0 dB when the
// EQ there is custom.
FxEqPair fx_eq_choose(const FxValues &values, uint8_t bass, uint8_t treble);

// A type's name as the tables write it ("Hall 2"), type 1..8; "custom" for
// FX_TYPE_CUSTOM.
const char *fx_chorus_name(uint8_t type);
const char *fx_reverb_name(uint8_t type);
// fx_chorus_name or fx_reverb_name, for the Chorus or the Reverb group; "custom" for
// FX_TYPE_CUSTOM in any group.
const char *fx_group_type_name(FxGroup group, uint8_t type);

// A level's label as the table writes it: "-12" ... "0" ... "+12", level 0..11.
const char *fx_eq_level_label(uint8_t level);
// The level a text names: a label as the table writes it, or a positive one without
// its '+' ("8"); FX_EQ_NO_LEVEL for any other text.
uint8_t fx_eq_level_named(const char *text);
