// The editor screen: one line per effects register, label then value.
#include "console/console.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "fx/fx_rows.h"
#include "fx/fx_type_text.h"

namespace {

const char key_hints[] =
    "F1 help  Enter value  +/- step  c r b t types  Space note  Tab compare  ESC done";
const char compare_hint[] =
    "Comparing with the start: Tab goes back to yours, Enter keeps the start values";
const char entry_hint[] =
    "Type the value in hex, Enter sets it, Backspace corrects; an empty line keeps it";

uint8_t screen_row(uint8_t row) {
    return static_cast<uint8_t>(row + 1);
}

void editor_draw_label(uint8_t row) {
    const FxRegister &reg = FxRegisterTable[row];
    char id[5];
    console_hex_text(reg.id, fx_row_group(row) == FX_EQ ? console_hex_upper : console_hex_lower,
                     id);
    console_put(1, screen_row(row), id);
    console_goto(5, screen_row(row));
    console_blank(2);
    console_write(FxDescriptions[reg.description]);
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
    for (uint8_t group = FX_CHORUS; group <= FX_EQ; ++group) {
        editor_name_type(static_cast<FxGroup>(group));
        editor_draw_type(static_cast<FxGroup>(group), true);
    }
    editor_draw_hint();
}

void editor_draw_values() {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        editor_draw_value(row);
    }
    for (uint8_t group = FX_CHORUS; group <= FX_EQ; ++group) {
        editor_draw_type(static_cast<FxGroup>(group));
    }
}

namespace {

// The text, which may fill all 80 columns, then the rest of the row blanked.
template <unsigned N> void draw_hint_row(const char (&text)[N]) {
    static_assert(N - 1 <= CONSOLE_COLUMNS, "a hint fits its row");
    console_put(1, EDITOR_HINT_ROW, text);
    if (N - 1 < CONSOLE_COLUMNS) {
        console_goto(N, EDITOR_HINT_ROW);
        console_clear_eol();
    }
}

} // namespace

void editor_draw_hint() {
    if (editor.comparing) {
        draw_hint_row(compare_hint);
    } else {
        draw_hint_row(key_hints);
    }
}

void editor_draw_entry_hint() {
    draw_hint_row(entry_hint);
}

// Everything on these rows is in the normal colour (colour 7 is the normal colour) but
// the selected label.
void editor_draw_panel_rows() {
    console_set_color(EDITOR_COLOR_REDRAWN);
    for (uint8_t row = 0; row < EDITOR_PANEL_ROWS; ++row) {
        console_goto(1, screen_row(row));
        console_clear_eol();
        editor_draw_label(row);
        editor_draw_value(row);
    }
    for (uint8_t group = FX_CHORUS; group <= FX_EQ; ++group) {
        if (FxGroupRows[group] < EDITOR_PANEL_ROWS) {
            editor_draw_type(static_cast<FxGroup>(group), true);
        }
    }
    if (editor.selected_row < EDITOR_PANEL_ROWS) {
        editor_highlight(editor.selected_row);
    }
}

// Chorus slots show their low half only; a 32-bit register's high half is never shown.
void editor_draw_value(uint8_t row) {
    char text[5];
    console_hex_text(static_cast<uint16_t>(fx_row_value(editor_shown_values(), row)),
                     console_hex_lower, text);
    console_put(EDITOR_VALUE_COLUMN, screen_row(row), text);
}

void editor_name_type(FxGroup group) {
    EditorTypeName &name = editor.user_type_names.group[group];
    name.length = static_cast<uint8_t>(fx_type_name(fx_values, group, name.text));
}

void editor_draw_type(FxGroup group, bool whole) {
    const uint8_t y = screen_row(FxGroupRows[group]);
    if (whole) {
        console_goto(EDITOR_TYPE_COLUMN, y);
        console_write(fx_type_prefix(group));
        editor.type_name_columns[group] = console.x;
    } else {
        console_goto(editor.type_name_columns[group], y);
    }
    const EditorTypeNames &names =
        editor.comparing ? editor.start_type_names : editor.user_type_names;
    const EditorTypeName &name = names.group[group];
    console_put(console.x, y, name.text);
    console_goto(static_cast<uint8_t>(console.x + name.length), y);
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
