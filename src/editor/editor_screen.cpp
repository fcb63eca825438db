// The editor screen: one line per effects register, label then value.
#include "console/console.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "fx/fx_rows.h"
#include "fx/fx_type_text.h"

namespace {

const char key_hints[] = "Enter value  +/- step  c r b t types  Space note  Tab compare  ESC leave";
const char compare_hint[] = "Comparing with the values at the start: Tab goes back to yours";

uint8_t screen_row(uint8_t row) {
    return static_cast<uint8_t>(row + 1);
}

void editor_draw_label(uint8_t row) {
    const FxRegister &reg = FxRegisterTable[row];
    console_goto(1, screen_row(row));
    console_write_number(reg.id, 4, fx_row_group(row) == FX_EQ ? CONSOLE_HEX_UPPER : CONSOLE_HEX);
    console_blank(2);
    console_write(FxDescriptions[reg.description]);
}

// Chorus slots show their low half only; a 32-bit register's high half is never shown.
uint16_t editor_shown_value(uint8_t row) {
    const uint16_t *slot = fx_word_slot(row);
    return slot != nullptr ? *slot : static_cast<uint16_t>(fx_values.chorus[row] & 0xFFFF);
}

} // namespace

void editor_draw_screen() {
    console_set_mode(CONSOLE_MODE_80X50);
    // The mode comes up blank in 07: only another normal colour needs a clear.
    if (console.normal_color != 0x07) {
        console_clear();
    }
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        editor_draw_label(row);
        editor_draw_value(row);
    }
    // Kept a loop: three calls unrolled take 16 bytes more in FXEDIT.COM.
#pragma GCC unroll 1
    for (uint8_t group = FX_CHORUS; group <= FX_EQ; ++group) {
        editor_draw_type(static_cast<FxGroup>(group), true);
    }
    editor_draw_hint();
}

void editor_draw_values(const FxValues &shown) {
    for (uint8_t group = FX_CHORUS; group <= FX_EQ; ++group) {
        bool changed = false;
        for (uint8_t row = FxGroupRows[group]; row < FxGroupRows[group + 1]; ++row) {
            if (fx_row_value(fx_values, row) != fx_row_value(shown, row)) {
                editor_draw_value(row);
                changed = true;
            }
        }
        if (changed) {
            editor_draw_type(static_cast<FxGroup>(group));
        }
    }
}

void editor_draw_hint() {
    console_goto(1, EDITOR_HINT_ROW);
    console_write(editor.comparing ? compare_hint : key_hints);
    console_clear_eol();
}

void editor_draw_value(uint8_t row) {
    console_goto(EDITOR_VALUE_COLUMN, screen_row(row));
    console_write_number(editor_shown_value(row), 4, CONSOLE_HEX);
}

void editor_draw_type(FxGroup group, bool whole) {
    console_goto(EDITOR_TYPE_COLUMN, screen_row(FxGroupRows[group]));
    if (whole) {
        console_write(fx_type_prefix(group));
        editor.type_name_columns[group] = console.x;
    } else {
        // The prefix takes the colour alone; its text is already there.
        console_paint(static_cast<uint8_t>(editor.type_name_columns[group] - EDITOR_TYPE_COLUMN));
        console.x = editor.type_name_columns[group];
    }
    char name[FX_TYPE_TEXT_WIDTH + 1];
    fx_type_name(fx_values, group, name);
    console_write(name);
    console_blank(static_cast<uint8_t>(EDITOR_TYPE_COLUMN + FX_TYPE_TEXT_WIDTH - console.x));
}

// A label's colour changes, its text never does.
static void paint_label(uint8_t row, uint8_t color) {
    console_set_color(color);
    console_goto(1, screen_row(row));
    // The id and two blanks, then the description.
    console_paint(static_cast<uint8_t>(6 + FxDescriptionLengths[FxRegisterTable[row].description]));
}

void editor_highlight(uint8_t row) {
    paint_label(row, EDITOR_COLOR_SELECTED);
}

void editor_unhighlight(uint8_t row) {
    paint_label(row, EDITOR_COLOR_REDRAWN);
}
