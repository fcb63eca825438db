// The register editor: its screen and its command loop.
#pragma once
#include <stdint.h>

#include "fx/fx.h"

enum {
    EDITOR_VALUE_COLUMN = 24,
    EDITOR_HINT_ROW = 49,       // the keys, or how a compare goes back
    EDITOR_TYPE_COLUMN = 32,    // a group's type text, on the group's first row
    EDITOR_COLOR_SELECTED = 15, // the selected label; text being typed: the normal colour, bright
    EDITOR_COLOR_REDRAWN = 7,   // later redraws: the normal colour
};

// Screen (editor_screen.cpp)
void editor_draw_screen();
void editor_draw_value(uint8_t row);
// The group's type text in the current colour, padded over whatever it replaces. Its
// prefix ("Chorus: ") is only repainted unless whole is set: its text never changes.
void editor_draw_type(FxGroup group, bool whole = false);
// The values and type texts, as after an edit, when fx_values replace the set `shown` on
// the screen: each value that differs, and the type text of each group with one. The
// others already show what they hold, in the same colour.
void editor_draw_values(const FxValues &shown);
// Row 49 in the current colour: the keys, or while comparing how to go back; the rest
// of the row blank.
void editor_draw_hint();
void editor_highlight(uint8_t row);
void editor_unhighlight(uint8_t row);

// The editor's part of the run: the selected row, where each group's type name starts
// on its row, after the prefix, as the last whole drawing of it left it, and the compare.
struct EditorState {
    uint8_t selected_row;
    uint8_t type_name_columns[3]; // by FxGroup
    // Tab swaps fx_values, the set the chip plays and the screen shows, with set_aside:
    // set_aside holds the values of the run's start while the user's are shown, and the
    // user's while comparing.
    bool comparing;
    FxValues set_aside;
};
extern EditorState editor;

// Command loop (editor_loop.cpp)
// Runs until ESC or the end of the run; returns PC_KEY_ESC or the ConsoleEnd code. Nothing
// reaches the chip or the screen after a ConsoleEnd code.
uint16_t editor_run();
