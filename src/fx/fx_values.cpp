// Loading and storing the effects register set, row by row in table order.
#include "fx/fx.h"

#include "fx/fx_rows.h"

FxValues fx_values;

uint16_t *fx_word_slot(uint8_t row) {
    switch (fx_row_group(row)) {
    case Reverb:
        return &fx_values.reverb[row - FX_FIRST_REVERB_ROW];
    case Eq:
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
        fx_set_row_value(fx_values, row,
                         reg.width == 32 ? emu_read_dword(reg.id) : emu_read_word(reg.id));
    }
    // Rows 5 and 6 (0x140D, 0x140E) start from fixed values, whatever the chip held;
    // they reach the chip with the next store.
    fx_values.chorus[5] = 0x00008000;
    fx_values.chorus[6] = 0x00000000;
}

// One loop over the 47 rows, the ports found once for all of them.
void fx_store_all() {
    const EmuWordPorts ports = emu_word_ports();
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister &reg = FxRegisterTable[row];
        const uint32_t value = fx_row_value(fx_values, row);
        if (reg.width == 32) {
            emu_write_dword_through(ports, value, reg.access);
        } else {
            emu_write_word_through(ports, static_cast<uint16_t>(value & 0xFFFF), reg.access);
        }
    }
}
