// The command loop: one pass per key, every pass writing all 47 registers first.
#include "console/console.h"
#include "console/hex_reader.h"
#include "console/pc_keys.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "fx/fx_rows.h"
#include "fx/fx_types.h"
#include "voices/audition.h"

EditorState editor;

const FxValues &editor_shown_values() {
    return editor.comparing ? editor.start_values : fx_values;
}

namespace {

enum : uint8_t { ENTRY_LIMIT = 5 };
// The key that shows the panel where a terminal keeps F1 for itself.
enum : uint8_t { KEY_PANEL = 'h' };

uint8_t selected_screen_row() {
    return static_cast<uint8_t>(editor.selected_row + 1);
}

// A changed value and the type text of its group, which may name another type now; the
// whole text, prefix and all, where whole is set.
void redraw_row(uint8_t row, bool whole) {
    editor_draw_value(row);
    const FxGroup group = fx_row_group(row);
    editor_name_type(group);
    editor_draw_type(group, whole);
}

// The row a navigation key selects from row: Up and Down the row above or below, Home
// and End the first and the last, PgDn the next group's first row, PgUp the group's
// first row or, from there, the group before's; each goes round. FX_REGISTER_COUNT for
// a scan code that selects nothing.
uint8_t row_for_scan(uint8_t scan, uint8_t row) {
    const uint8_t last = FX_REGISTER_COUNT - 1;
    const FxGroup group = fx_row_group(row);
    switch (scan) {
    case SCAN_UP:
        return row == 0 ? last : static_cast<uint8_t>(row - 1);
    case SCAN_DOWN:
        return row == last ? 0 : static_cast<uint8_t>(row + 1);
    case SCAN_HOME:
        return 0;
    case SCAN_END:
        return last;
    case SCAN_PAGE_DOWN:
        return group == FX_EQ ? 0 : FxGroupRows[group + 1];
    case SCAN_PAGE_UP:
        if (row != FxGroupRows[group]) {
            return FxGroupRows[group];
        }
        return FxGroupRows[group == FX_CHORUS ? FX_EQ : group - 1];
    default:
        return FX_REGISTER_COUNT;
    }
}

// The second code of an extended key is consumed here, never looked up as a command;
// returns the end code if the run ends in its place, else 0. F1 shows the panel.
uint16_t extended_key(bool *panel_shown) {
    const uint16_t scan = console_get_key();
    if (scan > 0xFF) {
        return scan;
    }
    if (scan == SCAN_F1) {
        editor_draw_panel();
        *panel_shown = true;
        return 0;
    }
    const uint8_t next = row_for_scan(static_cast<uint8_t>(scan), editor.selected_row);
    if (next != FX_REGISTER_COUNT) {
        editor_unhighlight(editor.selected_row);
        editor.selected_row = next;
        editor_highlight(next);
    }
    return 0;
}

// A run that ends during the entry leaves the value and the screen as they were. The
// entry starts where the command loop left the cursor, at the value.
uint16_t enter_value() {
    console_set_color(EDITOR_COLOR_SELECTED);
    console_clear_eol();
    // Row 49 says how the entry takes a value while it is typed, then names the keys again.
    console_set_color(EDITOR_COLOR_REDRAWN);
    editor_draw_entry_hint();
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    console_set_color(EDITOR_COLOR_SELECTED);
    char text[ENTRY_LIMIT];
    const uint16_t ended_by = console_read_line(ENTRY_LIMIT, text);
    if (ended_by != PC_KEY_ENTER) {
        return ended_by;
    }
    console_set_color(EDITOR_COLOR_REDRAWN);
    editor_draw_hint();
    // The row from the value on blanked in the normal colour again, so that nothing of
    // the entry's colour stays on it; the value and the type text are drawn anew below.
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    console_clear_eol();
    uint16_t value = 0;
    if (hex_read16(text, &value)) {
        uint16_t *slot = fx_word_slot(editor.selected_row);
        if (slot != nullptr) {
            *slot = value;
        } else {
            // A chorus slot keeps its high half.
            fx_values.chorus[editor.selected_row] =
                (fx_values.chorus[editor.selected_row] & 0xFFFF0000u) | value;
        }
    }
    // The entry cleared the row from the value on, the type text with it on a group's
    // first row.
    redraw_row(editor.selected_row, true);
    return 0;
}

// Chorus slots wrap at 32 bits, so a carry reaches the high half; the others at 16, the
// bits a reverb or EQ row keeps. The colour is the one the command loop set before the
// key wait.
void step_value(int delta) {
    const uint8_t row = editor.selected_row;
    fx_set_row_value(fx_values, row, fx_row_value(fx_values, row) + static_cast<uint32_t>(delta));
    redraw_row(row, false);
}

// The next or the previous chorus or reverb type, round from the last to the first and
// back; from custom, the first going up and the last going down.
uint8_t stepped_type(uint8_t type, uint8_t count, bool down) {
    if (down) {
        return type <= 1 ? count : static_cast<uint8_t>(type - 1);
    }
    return type == count ? uint8_t{1} : static_cast<uint8_t>(type + 1);
}

// A level one up or down, held at -12 and +12 dB.
void step_level(uint8_t &level, bool down) {
    if (down) {
        if (level != 0) {
            --level;
        }
    } else if (level != FX_EQ_LEVELS - 1) {
        ++level;
    }
}

// The type keys in pairs, up then down: chorus, reverb, bass, treble.
const char type_keys[] = "cCrRbBtT";

// Sets the whole group a type key names and redraws it, where editing; false for any
// other key.
bool type_key(uint8_t code, bool editing) {
    uint8_t key = 0;
    while (type_keys[key] != static_cast<char>(code)) {
        if (++key == sizeof type_keys - 1) {
            return false;
        }
    }
    if (!editing) {
        return true;
    }
    const bool down = (key & 1) != 0;
    const FxGroup group = key < 2 ? FX_CHORUS : key < 4 ? FX_REVERB : FX_EQ;
    if (group != FX_EQ) {
        static_assert(FX_CHORUS_TYPES == FX_REVERB_TYPES, "one count for both groups");
        fx_set_group_type(fx_values, group,
                          stepped_type(fx_group_type(fx_values, group), FX_CHORUS_TYPES, down));
    } else {
        // A custom EQ's first level key gives 0 dB for both and steps neither.
        FxEqPair pair;
        if (!fx_eq_pair(fx_values, &pair)) {
            pair.bass = FX_EQ_LEVEL_0DB;
            pair.treble = FX_EQ_LEVEL_0DB;
        } else {
            step_level(key < 6 ? pair.bass : pair.treble, down);
        }
        fx_set_eq(fx_values, pair);
    }
    for (uint8_t row = FxGroupRows[group]; row < FxGroupRows[group + 1]; ++row) {
        editor_draw_value(row);
    }
    editor_name_type(group);
    editor_draw_type(group);
    return true;
}

// Enter while comparing: the start values become the user's, and so do their type
// names. The screen shows them already; only row 49 changes, the compare being over.
void keep_start_values() {
    fx_values = editor.start_values;
    editor.user_type_names = editor.start_type_names;
    editor.comparing = false;
    editor_draw_hint();
}

// The key that closes the panel, both codes of an extended one, does nothing else; the
// end code if the run ends in its place, else 0.
uint16_t close_panel(uint16_t code) {
    if (code == PC_KEY_EXTENDED) {
        code = console_get_key();
    }
    if (code > 0xFF) {
        return code;
    }
    editor_draw_panel_rows();
    return 0;
}

} // namespace

uint16_t editor_run() {
    editor.selected_row = 0;
    audition_voice.sample = 0;
    // Called right after the load: the values the run started with, kept for the compare
    // with the type names the first drawing finds in them. comparing is false here, as
    // the record starts.
    editor.start_values = fx_values;
    editor_draw_screen();
    editor.start_type_names = editor.user_type_names;
    audition_start();
    editor_highlight(editor.selected_row);
    bool panel_shown = false;
    uint16_t ended_by;
    for (;;) {
        // The only place values reach the chip: after a key's action, before the next wait.
        fx_store_all(editor_shown_values());
        // The panel's key wait has the cursor at its top, so that a short screen shows it.
        if (panel_shown) {
            console_goto(1, 1);
        } else {
            console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
        }
        console_set_color(EDITOR_COLOR_REDRAWN);
        // The commonest keys are tested first. While comparing, the editing keys act as
        // keys without an action: the start values are heard, never edited.
        const uint16_t code = console_get_key();
        const bool editing = !editor.comparing;
        ended_by = 0;
        if (panel_shown) {
            ended_by = close_panel(code);
            panel_shown = false;
        } else if (code == PC_KEY_EXTENDED) {
            ended_by = extended_key(&panel_shown);
        } else if (code == '+' || code == '-') {
            if (editing) {
                step_value(code == '+' ? 1 : -1);
            }
        } else if (code == PC_KEY_ENTER) {
            if (editing) {
                ended_by = enter_value();
            } else {
                keep_start_values();
            }
        } else if (code == PC_KEY_ESC || code > 0xFF) {
            ended_by = code;
        } else if (code == PC_KEY_TAB) {
            // Tab shows the other set and the chip plays it from the next pass.
            editor.comparing = !editor.comparing;
            editor_draw_values();
            editor_draw_hint();
        } else if (code == KEY_PANEL) {
            editor_draw_panel();
            panel_shown = true;
        } else if (!type_key(static_cast<uint8_t>(code), editing)) {
            audition_handle_key(static_cast<uint8_t>(code));
        }
        if (ended_by != 0) {
            break;
        }
    }
    // What the driver stores on leaving is fx_values, the user's set, whichever was shown.
    return ended_by;
}
