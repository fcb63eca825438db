// A row's value in any set of values, by row in table order: a chorus row's 32-bit slot,
// a reverb or EQ row's 16-bit one.
#pragma once
#include <stdint.h>

#include "fx/fx.h"

inline uint32_t fx_row_value(const FxValues &values, uint8_t row) {
    if (row < FX_FIRST_REVERB_ROW) {
        return values.chorus[row];
    }
    if (row < FX_FIRST_EQ_ROW) {
        return values.reverb[row - FX_FIRST_REVERB_ROW];
    }
    return values.eq[row - FX_FIRST_EQ_ROW];
}

// A reverb or EQ row keeps the low 16 bits of the value.
inline void fx_set_row_value(FxValues &values, uint8_t row, uint32_t value) {
    if (row < FX_FIRST_REVERB_ROW) {
        values.chorus[row] = value;
    } else if (row < FX_FIRST_EQ_ROW) {
        values.reverb[row - FX_FIRST_REVERB_ROW] = static_cast<uint16_t>(value);
    } else {
        values.eq[row - FX_FIRST_EQ_ROW] = static_cast<uint16_t>(value);
    }
}
