// The register editor: its screen and its command loop.
#pragma once
#include <stdint.h>

#include "fx/fx.h"

enum {
    EDITOR_VALUE_COLUMN = 24,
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
void editor_highlight(uint8_t row);
void editor_unhighlight(uint8_t row);

// The editor's part of the run: the selected row, and where each group's type name
// starts on its row, after the prefix, as the last whole drawing of it left it.
struct EditorState {
    uint8_t selected_row;
    uint8_t type_name_columns[3]; // by FxGroup
};
extern EditorState editor;

// Command loop (editor_loop.cpp)
// Runs until ESC or the end of the run; returns PC_KEY_ESC or the ConsoleEnd code. Nothing
// reaches the chip or the screen after a ConsoleEnd code.
uint16_t editor_run();
