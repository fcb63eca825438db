// The panel of the editor's keys, shown by F1 or h over the top register rows.
#include "console/console.h"
#include "editor/editor.h"

namespace {

// One line a row from row 1, each ended by "\n" and at most 79 characters, so that the
// row's clearing after it starts within the row; the rows after the last line are blank.
constexpr char panel_text[] =
    "Any key closes this panel\n"
    "Up, Down    the register above or below\n"
    "Home, End   the first or the last register\n"
    "PgUp, PgDn  the first register of this group or the one before; of the next\n"
    "Enter       type a value in hex (an empty line keeps it)\n"
    "+ -         the value one up or down\n"
    "c C  r R    the next or previous chorus type; reverb type\n"
    "b B  t T    the bass level up or down; treble level\n"
    "Tab         compare with the start; then Tab goes back, Enter keeps the start\n"
    "            values, ESC stores yours and leaves\n"
    "Space       the test note on or off        z   the other sample\n"
    "            small  large\n"
    "Pan:        . /    > ?    down, up\n"
    "Rvb:        [ ]    { }    reverb send down, up\n"
    "Chs:        ; '    : \"    chorus send down, up\n"
    "Vol:        k l    K L    down, up: an attenuation, lower is louder\n"
    "pitch       o p    O P    down, up\n"
    "F1, h       this panel\n"
    "ESC         write everything back and leave\n";

constexpr unsigned line_count(const char *text) {
    unsigned lines = 0;
    for (; *text != '\0'; ++text) {
        lines += *text == '\n';
    }
    return lines;
}
static_assert(line_count(panel_text) <= EDITOR_PANEL_ROWS, "the panel fits its rows");

} // namespace

// Each line put as one run, the rest of its row blanked after it.
void editor_draw_panel() {
    console_set_color(EDITOR_COLOR_REDRAWN);
    const char *line = panel_text;
    for (uint8_t y = 1; y <= EDITOR_PANEL_ROWS; ++y) {
        uint8_t length = 0;
        if (*line != '\0') {
            console_put(1, y, line);
            while (line[length] != '\n') {
                ++length;
            }
            line += length + 1;
        }
        console_goto(static_cast<uint8_t>(1 + length), y);
        console_clear_eol();
    }
}
