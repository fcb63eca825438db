// Loading and storing the effects register set, row by row in table order.
#include "fx/fx.h"

#include "fx/fx_rows.h"

FxValues fx_values;
EmuAccess fx_loaded_access[FX_REGISTER_COUNT];

uint16_t *fx_word_slot(uint8_t row) {
    switch (fx_row_group(row)) {
    case FX_REVERB:
        return &fx_values.reverb[row - FX_FIRST_REVERB_ROW];
    case FX_EQ:
        return &fx_values.eq[row - FX_FIRST_EQ_ROW];
    default:
        return nullptr;
    }
}

// Chorus rows 0 to 2 are 16-bit registers in 32-bit slots: the high half is neither
// loaded nor stored, so a carry into it never reaches the chip.
void fx_load_all() {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister &reg = FxRegisterTable[row];
        fx_loaded_access[row] = emu_access(reg.id);
        fx_set_row_value(fx_values, row,
                         reg.width == 32 ? emu_read_dword(reg.id) : emu_read_word(reg.id));
    }
    // Rows 5 and 6 (0x140D, 0x140E) start from fixed values, whatever the chip held;
    // they reach the chip with the next store.
    fx_values.chorus[FX_ROW_140D] = FX_LOADED_140D;
    fx_values.chorus[FX_ROW_140E] = FX_LOADED_140E;
}

// Chorus rows 0 to 2 give the chip the low halves of their slots; the other chorus rows
// are 32 bits; the reverb and EQ rows are words.
void fx_store_all(const FxValues &values) {
    uint16_t low_halves[FX_FIRST_DWORD_ROW];
    for (uint8_t row = 0; row < FX_FIRST_DWORD_ROW; ++row) {
        low_halves[row] = static_cast<uint16_t>(values.chorus[row] & 0xFFFF);
    }
    emu_write_word_set(fx_loaded_access, low_halves, FX_FIRST_DWORD_ROW);
    emu_write_dword_set(fx_loaded_access + FX_FIRST_DWORD_ROW, values.chorus + FX_FIRST_DWORD_ROW,
                        FX_CHORUS_COUNT - FX_FIRST_DWORD_ROW);
    emu_write_word_set(fx_loaded_access + FX_FIRST_REVERB_ROW, values.reverb, FX_REVERB_COUNT);
    emu_write_word_set(fx_loaded_access + FX_FIRST_EQ_ROW, values.eq, FX_EQ_COUNT);
}
