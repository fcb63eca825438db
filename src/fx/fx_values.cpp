// Loading and storing the effects register set, row by row in table order.
#include "fx/fx.h"

#include <stddef.h>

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

// The chorus rows, of either width, then the reverb and EQ rows, all words and held one
// after another in FxValues: two loops without a width test in the longer one.
void fx_store_all() {
    static_assert(offsetof(FxValues, eq) == offsetof(FxValues, reverb) + sizeof(FxValues::reverb),
                  "the word rows are stored as one run");
    const EmuWordPorts ports = emu_word_ports();
    uint8_t row = 0;
    for (; row < FX_FIRST_REVERB_ROW; ++row) {
        const EmuAccess access = FxRegisterAccess[row];
        const uint32_t value = fx_values.chorus[row];
        emu_write_word_through(ports, static_cast<uint16_t>(value & 0xFFFF), access);
        if (fx_row_width(row) == 32) {
            emu_write_high_word_through(ports, static_cast<uint16_t>(value >> 16), access);
        }
    }
    // Taken from the whole record, not the reverb array, which the run goes past.
    const uint16_t *word = reinterpret_cast<const uint16_t *>(&fx_values) +
                           offsetof(FxValues, reverb) / sizeof(uint16_t);
    for (; row < FX_REGISTER_COUNT; ++row) {
        emu_write_word_through(ports, *word++, FxRegisterAccess[row]);
    }
}
