// The panel of the editor's keys, shown by F1 or h over the top register rows.
#include "console/console.h"
#include "editor/editor.h"

namespace {

// One line a row from row 1, each at most 79 characters, so that "\r\n" after it starts
// the next row; the rows after the last line are blank.
constexpr char panel_text[] =
    "Keys (any key closes this panel)\r\n"
    "Up, Down    the register above or below\r\n"
    "Home, End   the first or the last register\r\n"
    "PgUp, PgDn  the first register of this group or the one before; of the next\r\n"
    "Enter       type a value in hex; Enter sets it, an empty line keeps it\r\n"
    "+ -         the value one up or down\r\n"
    "c C  r R    the next or previous chorus type; reverb type\r\n"
    "b B  t T    the bass level up or down; treble level\r\n"
    "Tab         compare with the start values; then Tab goes back to yours, Enter\r\n"
    "            keeps the start values, ESC stores yours and leaves\r\n"
    "Space       the test note on or off        z   the other sample\r\n"
    "            small  large\r\n"
    "Pan:        . /    > ?    down, up\r\n"
    "Rvb:        [ ]    { }    reverb send down, up\r\n"
    "Chs:        ; '    : \"    chorus send down, up\r\n"
    "Vol:        k l    K L    down, up: an attenuation, lower is louder\r\n"
    "pitch       o p    O P    down, up\r\n"
    "F1, h       this panel\r\n"
    "ESC         store the values, set up the FM voices and leave\r\n";

constexpr unsigned line_count(const char *text) {
    unsigned lines = 0;
    for (; *text != '\0'; ++text) {
        lines += *text == '\n';
    }
    return lines;
}
static_assert(line_count(panel_text) <= EDITOR_PANEL_ROWS, "the panel fits its rows");

} // namespace

void editor_draw_panel() {
    console_set_color(EDITOR_COLOR_REDRAWN);
    for (uint8_t y = 1; y <= EDITOR_PANEL_ROWS; ++y) {
        console_goto(1, y);
        console_clear_eol();
    }
    console_goto(1, 1);
    console_write(panel_text);
}
