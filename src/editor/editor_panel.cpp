// The panel of the editor's keys, shown by F1 or h over the top register rows.
#include "console/console.h"
#include "editor/editor.h"

namespace {

// One line a row from row 1, each at most 79 characters, so that the cursor stays in
// its row; the rows after the last line are blank.
const char *const panel_lines[] = {
    "Keys of the editor (any key closes this panel)",
    "Up, Down    the register above or below, round from the last to the first",
    "Home, End   the first or the last register",
    "PgUp, PgDn  the first register of this group or the one before; of the next",
    "Enter       type a value in hex: Enter sets it, Backspace corrects, and an",
    "            empty line keeps the value",
    "+ -         the value one up or down",
    "c C  r R    the next or the previous chorus type; reverb type",
    "b B  t T    the bass level up or down; treble level",
    "Tab         compare with the start values; while comparing, Tab goes back to",
    "            yours, Enter keeps the start values, ESC stores yours and leaves",
    "Space       the test note on or off            z   the other sample",
    "            small  large",
    "Pan:        . /    > ?    down, up",
    "Rvb:        [ ]    { }    the reverb send down, up",
    "Chs:        ; '    : \"    the chorus send down, up",
    "Vol:        k l    K L    down, up: an attenuation, a lower number is louder",
    "pitch       o p    O P    down, up",
    "F1, h       this panel",
    "ESC         store the values, set the FM voices up and leave",
};
static_assert(sizeof panel_lines / sizeof panel_lines[0] <= EDITOR_PANEL_ROWS, "the panel's rows");

} // namespace

void editor_draw_panel() {
    console_set_color(EDITOR_COLOR_REDRAWN);
    for (uint8_t line = 0; line < EDITOR_PANEL_ROWS; ++line) {
        console_goto(1, static_cast<uint8_t>(line + 1));
        if (line < sizeof panel_lines / sizeof panel_lines[0]) {
            console_write(panel_lines[line]);
        }
        console_clear_eol();
    }
}
