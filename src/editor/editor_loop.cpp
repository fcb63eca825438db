// The command loop: one pass per key, every pass writing all 47 registers first.
#include "console/console.h"
#include "console/hex_reader.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "voices/audition.h"

uint8_t selected_row;

namespace {

enum EditorAction : uint8_t { MoveSelection, EnterValue, Leave, Audition, StepUp, StepDown };

struct EditorKey {
    uint8_t code;
    EditorAction action;
};

enum : uint8_t { SCAN_UP = 0x48, SCAN_DOWN = 0x50, ENTRY_LIMIT = 5 };

const EditorKey editor_key_table[] = {
    {0x00, MoveSelection}, {0x0D, EnterValue}, {0x1B, Leave},    {0x20, Audition}, {0x22, Audition},
    {0x27, Audition},      {0x2B, StepUp},     {0x2D, StepDown}, {0x2E, Audition}, {0x2F, Audition},
    {0x3A, Audition},      {0x3B, Audition},   {0x3E, Audition}, {0x3F, Audition}, {0x4B, Audition},
    {0x4C, Audition},      {0x4F, Audition},   {0x50, Audition}, {0x5B, Audition}, {0x5D, Audition},
    {0x6B, Audition},      {0x6C, Audition},   {0x6F, Audition}, {0x70, Audition}, {0x7A, Audition},
    {0x7B, Audition},      {0x7D, Audition},
};

const EditorKey *find_key(uint8_t code) {
    for (const EditorKey &key : editor_key_table) {
        if (key.code == code) {
            return &key;
        }
    }
    return nullptr;
}

uint8_t selected_screen_row() {
    return static_cast<uint8_t>(selected_row + 1);
}

} // namespace

void editor_run() {
    selected_row = 0;
    audition_sample = 0;
    editor_draw_screen();
    audition_start();
    for (;;) {
        // The only place values reach the chip: after a key's action, before the next wait.
        fx_store_all();
        editor_highlight(selected_row);
        console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
        console_set_color(EDITOR_COLOR_REDRAWN);
        const uint8_t code = console_get_key();
        const EditorKey *key = find_key(code);
        if (key == nullptr) {
            continue;
        }
        switch (key->action) {
        case MoveSelection:
            editor_move_selection();
            break;
        case EnterValue:
            editor_enter_value();
            break;
        case Leave:
            return;
        case Audition:
            audition_handle_key(code);
            break;
        case StepUp:
            editor_step_value(1);
            break;
        case StepDown:
            editor_step_value(-1);
            break;
        }
    }
}

// The second code of an extended key is consumed here, never looked up as a command.
void editor_move_selection() {
    const uint8_t scan = console_get_key();
    if (scan == SCAN_UP) {
        editor_unhighlight(selected_row);
        selected_row = selected_row == 0 ? FX_REGISTER_COUNT - 1 : selected_row - 1;
    } else if (scan == SCAN_DOWN) {
        editor_unhighlight(selected_row);
        selected_row = selected_row == FX_REGISTER_COUNT - 1 ? 0 : selected_row + 1;
    }
}

void editor_enter_value() {
    const uint8_t row = selected_row;
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    console_set_color(EDITOR_COLOR_SELECTED);
    console_clear_eol();
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    char text[ENTRY_LIMIT];
    console_read_line(ENTRY_LIMIT, text);
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    console_set_color(EDITOR_COLOR_REDRAWN);
    uint16_t value = 0;
    if (hex_read16(text, &value)) {
        uint16_t *slot = fx_word_slot(row);
        if (slot != nullptr) {
            *slot = value;
        } else {
            // A chorus slot keeps its high half.
            fx_values.chorus[row] = (fx_values.chorus[row] & 0xFFFF0000u) | value;
        }
    }
    editor_draw_value(row);
}

// Chorus slots wrap at 32 bits, so a carry reaches the high half; the others at 16.
void editor_step_value(int delta) {
    const uint8_t row = selected_row;
    console_goto(EDITOR_VALUE_COLUMN, selected_screen_row());
    console_set_color(EDITOR_COLOR_REDRAWN);
    uint16_t *slot = fx_word_slot(row);
    if (slot != nullptr) {
        *slot = static_cast<uint16_t>(*slot + delta);
    } else {
        fx_values.chorus[row] += static_cast<uint32_t>(delta);
    }
    editor_draw_value(row);
}
