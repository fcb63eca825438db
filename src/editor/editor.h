// The register editor: its screen and its command loop.
#pragma once
#include <stdint.h>

#include "fx/fx.h"
#include "fx/fx_type_text.h"

enum {
    EDITOR_VALUE_COLUMN = 24,
    EDITOR_HINT_ROW = 49,       // the keys, how a compare goes back, or how a value is typed
    EDITOR_PANEL_ROWS = 22,     // the key panel's rows, from row 1: whole on 24 rows or more
    EDITOR_TYPE_COLUMN = 32,    // a group's type text, on the group's first row
    EDITOR_COLOR_SELECTED = 15, // the selected label; text being typed: the normal colour, bright
    EDITOR_COLOR_REDRAWN = 7,   // later redraws: the normal colour
};

// Screen (editor_screen.cpp)
void editor_draw_screen();
void editor_draw_value(uint8_t row);
// The group's type name recognised anew from fx_values, after a change of its values: the
// user's, the only ones edited.
void editor_name_type(FxGroup group);
// The group's type text in the current colour, its name as last recognised for the set
// shown, padded over whatever it replaces. Its prefix ("Chorus: ") is drawn only where
// whole is set: its text never changes, nor its colour, the normal one.
void editor_draw_type(FxGroup group, bool whole = false);
// Every value field and type text, as after an edit: after Tab, from the names known.
void editor_draw_values();
// Row 49 in the current colour: the keys, or while comparing how to go back; the rest
// of the row blank.
void editor_draw_hint();
// Row 49 in the current colour while a value is typed: how the entry takes it.
void editor_draw_entry_hint();
// The panel of every key on rows 1 to EDITOR_PANEL_ROWS in the normal colour, each row
// cleared to its end (editor_panel.cpp).
void editor_draw_panel();
// Rows 1 to EDITOR_PANEL_ROWS drawn again as the panel found them: labels, values, the
// type texts of the groups that start there and the selection's highlight.
void editor_draw_panel_rows();
void editor_highlight(uint8_t row);
void editor_unhighlight(uint8_t row);

// A group's type name as the screen shows it: the text after the prefix, and its length.
struct EditorTypeName {
    char text[FX_TYPE_TEXT_WIDTH + 1];
    uint8_t length;
};

// The three groups' names for one set of values, by FxGroup.
struct EditorTypeNames {
    EditorTypeName group[3];
};

// The editor's part of the run: the selected row, where each group's type name starts
// on its row, after the prefix, as the last whole drawing of it left it, and the compare.
struct EditorState {
    uint8_t selected_row;
    uint8_t type_name_columns[3]; // by FxGroup
    // Tab switches the set the chip plays and the screen shows between fx_values, the
    // user's, and start_values, the values of the run's start; only the user's are edited.
    bool comparing;
    FxValues start_values;
    // The type names of the user's values, recognised when a group's values change, and
    // of the start values, the first drawing's: Tab shows the other set's names, and
    // needs no recognition.
    EditorTypeNames user_type_names;
    EditorTypeNames start_type_names;
};
extern EditorState editor;

// The set the chip plays and the screen shows: the start values while comparing.
const FxValues &editor_shown_values();

// Command loop (editor_loop.cpp)
// Runs until ESC or the end of the run; returns PC_KEY_ESC or the ConsoleEnd code. Nothing
// reaches the chip or the screen after a ConsoleEnd code.
uint16_t editor_run();
