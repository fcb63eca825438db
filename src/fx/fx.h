// The 47 effects registers: their fixed table, their current values, load and store.
#pragma once
#include <stdint.h>

#include "chip/emu.h"

enum FxGroup : uint8_t { Chorus, Reverb, Eq };

// What a register's label says after its id, one of the descriptions the rows share.
// The first five are those of chorus rows 0 to 4, in row order.
enum FxDescription : uint8_t {
    ChsModVolume,
    ChorusDelay,
    ChsModDepth,
    ChorusUnknown,
    ChsModFreq,
    ReverbVolume,
    ReverbUnknown,
    EqUnknown,
};
enum { FX_DESCRIPTION_COUNT = 8 };

enum { FX_REGISTER_COUNT = 47, FX_CHORUS_COUNT = 7, FX_REVERB_COUNT = 28, FX_EQ_COUNT = 12 };
enum { FX_FIRST_REVERB_ROW = FX_CHORUS_COUNT, FX_FIRST_EQ_ROW = FX_CHORUS_COUNT + FX_REVERB_COUNT };
// Chorus rows 3 to 6 are the 32-bit registers; every other row is 16 bits.
enum { FX_FIRST_DWORD_ROW = 3 };

// A row of the table. Its group follows from its place: the table holds the groups one
// after another.
struct FxRegister {
    RegisterId id;
    uint8_t width; // 16 or 32 bits: word or double-word access
    FxDescription description;
    EmuAccess access;
};

// The table holds each row's access alone, 2 bytes a row: the id follows back from it (an
// id's bits 8..5 are always clear), the width and the description from the row's place.
extern const EmuAccess FxRegisterAccess[FX_REGISTER_COUNT];

__attribute__((pure, noinline)) RegisterId fx_row_id(uint8_t row);
__attribute__((pure, noinline)) FxDescription fx_row_description(uint8_t row);
inline uint8_t fx_row_width(uint8_t row) {
    return row >= FX_FIRST_DWORD_ROW && row < FX_FIRST_REVERB_ROW ? 32 : 16;
}

// FxRegisterTable[row] is the row in full, worked out when it is read; inlined, so that a
// caller works out only the fields it reads.
struct FxRegisterRows {
    __attribute__((always_inline)) FxRegister operator[](uint8_t row) const {
        return {fx_row_id(row), fx_row_width(row), fx_row_description(row), FxRegisterAccess[row]};
    }
};
extern const FxRegisterRows FxRegisterTable;

FxGroup fx_row_group(uint8_t row);
// A group's rows are FxGroupRows[group] up to FxGroupRows[group + 1].
extern const uint8_t FxGroupRows[4];
// A label is the id in four hex digits (upper case on the EQ rows), two blanks and the
// description. The descriptions are held one after another, each ended by a NUL:
// description d starts at FxDescriptionStarts[d], and the next one after its NUL.
extern const char FxDescriptionText[];
extern const uint8_t FxDescriptionStarts[FX_DESCRIPTION_COUNT + 1];

// FxDescriptions[d] is the text of description d, FxDescriptionLengths[d] its length, for
// a repaint of a label that does not read it.
struct FxDescriptionTexts {
    __attribute__((always_inline)) const char *operator[](FxDescription d) const {
        return FxDescriptionText + FxDescriptionStarts[d];
    }
};
struct FxDescriptionSizes {
    __attribute__((always_inline)) uint8_t operator[](FxDescription d) const {
        return static_cast<uint8_t>(FxDescriptionStarts[d + 1] - FxDescriptionStarts[d] - 1);
    }
};
extern const FxDescriptionTexts FxDescriptions;
extern const FxDescriptionSizes FxDescriptionLengths;

struct FxValues {
    uint32_t chorus[FX_CHORUS_COUNT];
    uint16_t reverb[FX_REVERB_COUNT];
    uint16_t eq[FX_EQ_COUNT];
};

extern FxValues fx_values;

// The 16-bit slot of a reverb or EQ row; null for a chorus row, whose slot is 32 bits.
uint16_t *fx_word_slot(uint8_t row);

void fx_load_all();
void fx_store_all();
