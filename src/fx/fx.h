// The 47 effects registers: their fixed table, their current values, load and store.
#pragma once
#include <stdint.h>

#include "chip/emu.h"

enum FxGroup : uint8_t { FX_CHORUS, FX_REVERB, FX_EQ };

// What a register's label says after its id, one of the descriptions the rows share.
enum FxDescription : uint8_t {
    FX_CHS_MOD_VOLUME,
    FX_CHORUS_DELAY,
    FX_CHS_MOD_DEPTH,
    FX_CHORUS_UNKNOWN,
    FX_CHS_MOD_FREQ,
    FX_REVERB_VOLUME,
    FX_REVERB_UNKNOWN,
    FX_EQ_UNKNOWN,
    FX_DESCRIPTION_COUNT
};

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
};

// The rows in display order: chorus, reverb, EQ.
extern const FxRegister FxRegisterTable[FX_REGISTER_COUNT];

FxGroup fx_row_group(uint8_t row);
// A group's rows are FxGroupRows[group] up to FxGroupRows[group + 1].
extern const uint8_t FxGroupRows[4];

// A label is the id in four hex digits (upper case on the EQ rows), two blanks and the
// description. FxDescriptionLengths[d] is the length of FxDescriptions[d], for a repaint
// of a label that does not read its text.
extern const char *const FxDescriptions[FX_DESCRIPTION_COUNT];
extern const uint8_t FxDescriptionLengths[FX_DESCRIPTION_COUNT];

struct FxValues {
    uint32_t chorus[FX_CHORUS_COUNT];
    uint16_t reverb[FX_REVERB_COUNT];
    uint16_t eq[FX_EQ_COUNT];
};

extern FxValues fx_values;
// Filled by fx_load_all: each row's access (what PTR gets, its word port), worked out from
// its id once, so that the stores after the load, one a pass, need not work it out again.
extern EmuAccess fx_loaded_access[FX_REGISTER_COUNT];

// The 16-bit slot of a reverb or EQ row; null for a chorus row, whose slot is 32 bits.
uint16_t *fx_word_slot(uint8_t row);

// What fx_load_all gives chorus rows 5 and 6 (0x140D, 0x140E), whatever the chip held.
enum { FX_ROW_140D = 5, FX_ROW_140E = 6 };
enum : uint32_t { FX_LOADED_140D = 0x00008000, FX_LOADED_140E = 0x00000000 };

void fx_load_all();
// Every register from values: the editor's set shown, otherwise the run's fx_values.
// Only after fx_load_all, which works out the accesses.
void fx_store_all(const FxValues &values = fx_values);
