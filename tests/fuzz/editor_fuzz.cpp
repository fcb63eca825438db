// The whole program on the simulated chip, in process, with the fuzz input as its key
// stream. Each key wait checks what the run did since the last one:
//
// - A wait of the command loop follows exactly one store of the 47 registers (98
//   writes), preceded only by the writes of the key just acted on (an audition key's
//   own, or nothing); a key read by the line entry or the second code of an extended
//   key follows no transfer at all.
// - The store writes what the screen shows and what the editor's set shown holds (the
//   user's fx_values, or while comparing the start values); from one command
//   wait to the next only the register the key acted on changes, and only as the key
//   says (+ and - by one, Enter the shown half only, nothing without a digit typed);
//   a type key sets its whole group to the next or previous type or level, as the
//   group's recognised type says, and nothing else. Tab switches the set stored and
//   shown between the user's and the start values; while comparing, the editing keys
//   (+, -, the type keys) change nothing and Enter opens no entry: it makes the start
//   values the user's and ends the compare, redrawing nothing on rows 1-47; at ESC the
//   user's set is stored, whichever was shown.
// - selected_row is 0-46 and moves only by Up and Down (a row, round), Home and End
//   (the first and the last), PgDn (the next group's first, round) and PgUp (the
//   group's first, or from there the group before's, round), comparing or not; each
//   audition field stays in its range and moves only by its own keys.
// - F1 or h shows the key panel on rows 1-22 at the next wait, all in the normal colour
//   and the same whatever the state (the panel of a fresh run is the reference), the
//   cursor at column 1 of row 1, the rows below as they were; its pass stores the 47
//   registers unchanged. The next key, both codes of an extended one, only closes it:
//   the next command wait finds everything as before the panel.
// - The screen: at a command wait rows 1-47 show each register's label (bright white
//   for the selected one) and value and nothing else but the type texts at column 32 of
//   rows 1, 8 and 36, which name what each group holds; row 50 shows the audition
//   settings, and the cursor is on the selected value. Inside a line entry the typed
//   text shows where it is typed, the rest of its row blank in the entry colour. Row 49
//   shows the keys, or while comparing how to go back, or inside an entry how a value
//   is typed. Nothing is ever drawn outside the editor's cells (see may_write).
//
// A violation prints what failed and aborts, which libFuzzer reports with the input.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "chip/emu.h"
#include "console/console.h"
#include "console/pc_keys.h"
#include "console/stdout_write.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "fx/fx_type_text.h"
#include "fx/fx_types.h"
#include "register_rows.h"
#include "shared/memory/memory_grid.h"
#include "shell/core_reset.h"
#include "shell/driver.h"
#include "sim/sim_chip.h"
#include "transfers.h"
#include "voices/audition.h"

namespace {

// At most this many keys come from one input; the rest of it is ignored.
const size_t MAX_KEYS = 4096;
// After the input, Enter and ESC in turn end the run from any state within four keys.
const size_t CLOSING_KEYS = 8;

// The simulated chip at 0x620, standard layout.
const uint16_t PTR = 0xE22, DATA1 = 0xA20, DATA2 = 0xA22;

enum : uint8_t { NORMAL = 0x07, SELECTED = 0x0F };

enum { REGISTERS = 47, VALUE_COLUMN = 24, LAST_EDITOR_COLUMN = 27, STATUS_ROW = 50 };
// Row 49, from column 1, the rest of the row blank.
enum { HINT_ROW = 49 };
const char key_hints[] =
    "F1 help  Enter value  +/- step  c r b t types  Space note  Tab compare  ESC done";
const char compare_hint[] =
    "Comparing with the start: Tab goes back to yours, Enter keeps the start values";
const char entry_hint[] =
    "Type the value in hex, Enter sets it, Backspace corrects; an empty line keeps it";
// The key panel, over rows 1 to PANEL_ROWS, opened by F1 or this key.
enum { PANEL_ROWS = 22 };
const uint8_t PANEL_KEY = 'h';
const char panel_title[] = "Any key closes this panel";
enum { ENTRY_CHARACTERS = 4 };
// The type texts: one per group, on the group's first row.
enum { TYPE_COLUMN = 32, LAST_TYPE_COLUMN = TYPE_COLUMN + FX_TYPE_TEXT_WIDTH - 1 };
struct TypeText {
    FxGroup group;
    int row;
};
const TypeText type_texts[] = {{FX_CHORUS, 1}, {FX_REVERB, 8}, {FX_EQ, 36}};
// The groups' first rows, by FxGroup, counted from 0.
const uint8_t group_first_rows[] = {0, 7, 35};

using Row = RegisterRow;
const auto &rows = register_rows;

// The audition settings the keys step, with their keys (small down, small up, large
// down, large up), range, and where row 50 shows them.
struct Field {
    AuditionSetting setting;
    char keys[4];
    uint32_t upper;
    int column, digits;
};

const Field fields[] = {
    {AUDITION_PAN, {'.', '/', '>', '?'}, 255, 6, 3},
    {AUDITION_REVERB_SEND, {'[', ']', '{', '}'}, 255, 15, 3},
    {AUDITION_CHORUS_SEND, {';', '\'', ':', '"'}, 255, 24, 3},
    {AUDITION_ATTENUATION, {'k', 'l', 'K', 'L'}, 255, 45, 3},
    {AUDITION_PITCH, {'o', 'p', 'O', 'P'}, 65535, 34, 5},
};
const size_t FIELD_COUNT = sizeof fields / sizeof fields[0];
const char *const sample_names[2] = {"Vibes", "Snare"};

// Row 50's fixed text and fields, by column from 1: "Pan: 128 Rvb: 128 Chs: 128 Vibes
// 53248 Vol: 032". Its other columns (9, 18, 27, 33, 39, 44 and 48 to 80) stay blank.
struct Span {
    int first, last;
};
const Span status_spans[] = {{1, 8}, {10, 17}, {19, 26}, {28, 32}, {34, 38}, {40, 43}, {45, 47}};

bool in_status_field(int x) {
    for (const Span &span : status_spans) {
        if (x >= span.first && x <= span.last) {
            return true;
        }
    }
    return false;
}

// What the next key wait is. The panel's wait takes the key that closes it, and
// WAIT_PANEL_SCAN that key's second code when it is an extended one.
enum Wait {
    WAIT_COMMAND,
    WAIT_SCAN,
    WAIT_ENTRY,
    WAIT_ENTRY_SCAN,
    WAIT_PANEL,
    WAIT_PANEL_SCAN,
    WAIT_ENDED
};

struct Transfer {
    bool write;
    uint16_t port, value;
};

struct Harness {
    const uint8_t *input;
    size_t size;
    size_t served; // keys given, from the input and after it
    Wait wait;
    bool first_command;
    // As they stood at the last command wait, and the key taken there.
    uint8_t command;
    bool command_comparing; // comparing when the command was taken
    bool comparing;         // comparing after it
    bool closing_panel;     // the command only closed the panel
    bool keeping;           // the command was Enter while comparing: the start values kept
    uint8_t row;
    AuditionVoice voice;
    uint16_t sample;
    uint32_t stored[REGISTERS];
    uint32_t aside[REGISTERS];        // the set Tab brings back: at first the start values
    uint8_t chorus_type, reverb_type; // recognised, FX_TYPE_CUSTOM for none
    bool eq_named;
    FxEqPair eq;
    uint8_t scan; // the second code of the last extended key of the command loop
    // The line entry as typed so far.
    char entry[ENTRY_CHARACTERS];
    size_t entry_length;
    bool entry_digit; // a hexadecimal digit was ever among the text that ended the entry
    std::vector<Transfer> transfers; // since the last key wait
    MemoryGrid grid;
};

Harness harness;

// Rows 1 to PANEL_ROWS as the panel of a fresh run shows them, taken once before the
// fuzzing starts by a run of the key h alone that checks nothing and stops at the
// panel's wait (so that a fault is found, and kept, by an input); every panel after must
// show the same.
uint16_t panel_cells[PANEL_ROWS * CONSOLE_COLUMNS];
bool taking_panel;

// The simulated chip's bus as the process starts, restored before every run with the
// core's records, so that each run starts as a fresh process would.
SimBus *start_bus;

[[noreturn]] void fail(const char *what, int line) {
    fprintf(stderr, "editor_fuzz.cpp:%d: check failed: %s (at key %zu of %zu from the input)\n",
            line, what, harness.served, harness.size);
    abort();
}

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            fail(#condition, __LINE__);                                                            \
        }                                                                                          \
    } while (0)

uint16_t cell(int x, int y) {
    return harness.grid.cells[(y - 1) * CONSOLE_COLUMNS + (x - 1)];
}
uint8_t char_at(int x, int y) {
    return static_cast<uint8_t>(cell(x, y) & 0xFF);
}
uint8_t attr_at(int x, int y) {
    return static_cast<uint8_t>(cell(x, y) >> 8);
}

// The cells the editor never draws in. While the editor runs, each write there must
// leave a blank (the character 0x20) in the normal colour (07), except that the line
// entry, as it opens, clears its row to the end in the entry colour, so there a blank
// may also carry attribute 0F: the same blank cell on the screen, only its invisible
// foreground differs. The panel's pass may draw anything in the normal colour on rows
// 1-22; Enter while comparing draws nothing on rows 1-47. Row 48 stays blank whole, row
// 49 is drawn in the normal colour only; on row 50 only the status row's fields and
// their captions may hold anything. Checked at each write rather than at each key wait,
// so that nothing drawn and then overwritten before the next wait escapes, and cheaply
// enough for long key streams.
bool may_write(uint16_t offset, uint16_t value) {
    const Harness &h = harness;
    if (offset >= CONSOLE_COLUMNS * h.grid.rows) {
        return false;
    }
    const int x = offset % CONSOLE_COLUMNS + 1, y = offset / CONSOLE_COLUMNS + 1;
    const uint8_t attribute = static_cast<uint8_t>(value >> 8);
    if (y <= REGISTERS && h.keeping) {
        return false;
    }
    if (y <= PANEL_ROWS && h.wait == WAIT_PANEL) {
        return attribute == NORMAL;
    }
    for (const TypeText &text : type_texts) {
        if (y == text.row && x >= TYPE_COLUMN && x <= LAST_TYPE_COLUMN) {
            return true;
        }
    }
    if (y <= REGISTERS) {
        return x <= LAST_EDITOR_COLUMN || value == MEMORY_GRID_BLANK ||
               (value == (' ' | SELECTED << 8) && h.wait == WAIT_ENTRY &&
                y == editor.selected_row + 1);
    }
    if (y == HINT_ROW) {
        return attribute == NORMAL;
    }
    return (y == STATUS_ROW && in_status_field(x)) || value == MEMORY_GRID_BLANK;
}

// Text drawn at (x, y) in attribute.
bool shows(int x, int y, const char *text, uint8_t attribute) {
    for (size_t i = 0; text[i] != '\0'; ++i) {
        const int column = x + static_cast<int>(i);
        if (char_at(column, y) != static_cast<uint8_t>(text[i]) ||
            attr_at(column, y) != attribute) {
            return false;
        }
    }
    return true;
}

// The store that ends a command wait's transfers: the pointer and the word (or both
// words) of every register in table order, nothing else. Returns the words written.
void read_store(const Transfer *store, uint32_t *words) {
    size_t at = 0;
    auto next = [&](uint16_t port) -> uint16_t {
        const Transfer &transfer = store[at++];
        CHECK(transfer.write);
        CHECK(transfer.port == port);
        return transfer.value;
    };
    for (size_t r = 0; r < REGISTERS; ++r) {
        const Row &row = rows[r];
        CHECK(next(PTR) == row.pointer);
        if (row.dword) {
            const uint32_t low = next(DATA1);
            words[r] = static_cast<uint32_t>(next(DATA2)) << 16 | low;
        } else {
            words[r] = next(row.data2 ? DATA2 : DATA1);
        }
    }
    CHECK(at == STORE_TRANSFERS);
}

uint32_t held_value(size_t r) {
    if (r < FX_CHORUS_COUNT) {
        const uint32_t value = editor_shown_values().chorus[r];
        return rows[r].dword ? value : value & 0xFFFF;
    }
    if (r < FX_FIRST_EQ_ROW) {
        return editor_shown_values().reverb[r - FX_FIRST_REVERB_ROW];
    }
    return editor_shown_values().eq[r - FX_FIRST_EQ_ROW];
}

// The transfers an audition key makes before the store: a word write (pointer, word),
// a byte-field update (pointer, two reads, two writes), or the sample region (three
// double words). Key 0 stands for a key without an action.
size_t audition_transfers(uint8_t key) {
    if (key == ' ') {
        return 2;
    }
    if (key == 'z') {
        return 9;
    }
    for (size_t f = 0; f < FIELD_COUNT; ++f) {
        if (memchr(fields[f].keys, key, 4) != nullptr) {
            return fields[f].setting == AUDITION_ATTENUATION || fields[f].setting == AUDITION_PITCH
                       ? 2
                       : 5;
        }
    }
    return 0;
}

void check_audition(uint8_t key) {
    const AuditionVoice &now = audition_voice;
    const AuditionVoice &before = harness.voice;
    for (size_t f = 0; f < FIELD_COUNT; ++f) {
        const Field &field = fields[f];
        const uint32_t value = now.setting[field.setting];
        const uint32_t old = before.setting[field.setting];
        CHECK(value <= field.upper);
        const char *hit = static_cast<const char *>(memchr(field.keys, key, 4));
        if (hit == nullptr) {
            CHECK(value == old);
            continue;
        }
        // A small step moves by one, a large one by one to five, each stopping at the
        // end of the range.
        const long step = hit - field.keys;
        const bool down = step == 0 || step == 2;
        const long most = step < 2 ? 1 : 5;
        const long delta = static_cast<long>(value) - static_cast<long>(old);
        if (old == (down ? 0 : field.upper)) {
            CHECK(delta == 0);
        } else if (down) {
            CHECK(delta <= -1 && delta >= -most);
        } else {
            CHECK(delta >= 1 && delta <= most);
        }
    }
    CHECK(now.note_on <= 1);
    CHECK(now.note_on == (key == ' ' ? !before.note_on : before.note_on));
    CHECK(audition_voice.sample <= 1);
    CHECK(audition_voice.sample == (key == 'z' ? !harness.sample : harness.sample));
}

void check_status_row() {
    char expected[CONSOLE_COLUMNS + 1];
    const AuditionVoice &voice = audition_voice;
    snprintf(expected, sizeof expected, "Pan: %03u Rvb: %03u Chs: %03u %s %05u Vol: %03u",
             static_cast<unsigned>(voice.setting[AUDITION_PAN]),
             static_cast<unsigned>(voice.setting[AUDITION_REVERB_SEND]),
             static_cast<unsigned>(voice.setting[AUDITION_CHORUS_SEND]),
             sample_names[audition_voice.sample],
             static_cast<unsigned>(voice.setting[AUDITION_PITCH]),
             static_cast<unsigned>(voice.setting[AUDITION_ATTENUATION]));
    CHECK(shows(1, STATUS_ROW, expected, NORMAL));
}

// What columns 1-27 of a register's row show at a command wait: its label (bright white
// when selected), blanks, its value's low half as four lower-case hex digits.
void draw_expected_row(size_t r, uint32_t word, bool selected, uint16_t *cells) {
    const char *label = rows[r].label;
    for (int x = 1; x <= LAST_EDITOR_COLUMN; ++x) {
        cells[x - 1] = MEMORY_GRID_BLANK;
    }
    for (size_t i = 0; label[i] != '\0'; ++i) {
        cells[i] = static_cast<uint16_t>(static_cast<uint8_t>(label[i]) |
                                         (selected ? SELECTED : NORMAL) << 8);
    }
    for (int i = 0; i < 4; ++i) {
        const unsigned digit = word >> (12 - 4 * i) & 0xF;
        cells[VALUE_COLUMN - 1 + i] =
            static_cast<uint16_t>("0123456789abcdef"[digit] | NORMAL << 8);
    }
}

// Rows are redrawn into the expected image only when their word or selection changed
// (the image depends on nothing else, so it stands from run to run), then compared
// whole: cheap enough for every command wait of a long stream.
struct ExpectedRow {
    bool drawn;
    uint32_t word;
    bool selected;
    uint16_t cells[LAST_EDITOR_COLUMN];
};
ExpectedRow expected_rows[REGISTERS];

// The register rows below the top covered rows of the screen (those the panel covers,
// or none).
void check_registers_shown(const uint32_t *words, int covered) {
    for (size_t r = static_cast<size_t>(covered); r < REGISTERS; ++r) {
        ExpectedRow &row = expected_rows[r];
        const bool selected = r == editor.selected_row;
        if (!row.drawn || row.word != words[r] || row.selected != selected) {
            row.drawn = true;
            row.word = words[r];
            row.selected = selected;
            draw_expected_row(r, words[r], selected, row.cells);
        }
        CHECK(memcmp(harness.grid.cells + r * CONSOLE_COLUMNS, row.cells, sizeof row.cells) == 0);
    }
}

// Cells first to last of row y blank in the normal colour.
bool blank_cells(int first, int last, int y) {
    for (int x = first; x <= last; ++x) {
        if (cell(x, y) != MEMORY_GRID_BLANK) {
            return false;
        }
    }
    return true;
}

// The register rows below the top covered rows hold nothing right of the value but
// their type text: no cell of the entry's colour stays after it, nor of a panel.
void check_rows_end_blank(int covered) {
    for (int y = covered + 1; y <= REGISTERS; ++y) {
        bool typed = false;
        for (const TypeText &text : type_texts) {
            typed = typed || text.row == y;
        }
        if (typed) {
            CHECK(blank_cells(LAST_EDITOR_COLUMN + 1, TYPE_COLUMN - 1, y));
            CHECK(blank_cells(LAST_TYPE_COLUMN + 1, CONSOLE_COLUMNS, y));
        } else {
            CHECK(blank_cells(LAST_EDITOR_COLUMN + 1, CONSOLE_COLUMNS, y));
        }
    }
}

// The group a type key sets, or false for another key.
bool type_key_group(uint8_t key, FxGroup *group) {
    switch (key) {
    case 'c':
    case 'C':
        *group = FX_CHORUS;
        return true;
    case 'r':
    case 'R':
        *group = FX_REVERB;
        return true;
    case 'b':
    case 'B':
    case 't':
    case 'T':
        *group = FX_EQ;
        return true;
    default:
        return false;
    }
}

FxGroup group_of(size_t r) {
    return r < FX_CHORUS_COUNT ? FX_CHORUS : r < FX_FIRST_EQ_ROW ? FX_REVERB : FX_EQ;
}

// A type of 1..8 one step on, round from 8 to 1 and back; from custom, up gives 1 and
// down 8.
uint8_t next_type(uint8_t type, bool up) {
    if (type == FX_TYPE_CUSTOM) {
        return up ? 1 : FX_CHORUS_TYPES;
    }
    return up ? static_cast<uint8_t>(type % FX_CHORUS_TYPES + 1)
              : static_cast<uint8_t>(type == 1 ? FX_CHORUS_TYPES : type - 1);
}

uint8_t next_level(uint8_t level, bool up) {
    if (up) {
        return level + 1 < FX_EQ_LEVELS ? static_cast<uint8_t>(level + 1) : level;
    }
    return level > 0 ? static_cast<uint8_t>(level - 1) : level;
}

// A type key: only its group changes, to the type or level the key steps to.
void check_type_key(uint8_t key, FxGroup group, const uint32_t *words) {
    const Harness &h = harness;
    for (size_t r = 0; r < REGISTERS; ++r) {
        if (group_of(r) != group) {
            CHECK(words[r] == h.stored[r]);
        }
    }
    const bool up = key >= 'a';
    if (group == FX_CHORUS) {
        CHECK(fx_chorus_type(editor_shown_values()) == next_type(h.chorus_type, up));
    } else if (group == FX_REVERB) {
        CHECK(fx_reverb_type(editor_shown_values()) == next_type(h.reverb_type, up));
    } else {
        FxEqPair pair;
        CHECK(fx_eq_pair(editor_shown_values(), &pair));
        FxEqPair expected = {FX_EQ_LEVEL_0DB, FX_EQ_LEVEL_0DB};
        if (h.eq_named) {
            expected = h.eq;
            uint8_t &level = key == 'b' || key == 'B' ? expected.bass : expected.treble;
            level = next_level(level, up);
        }
        CHECK(pair.bass == expected.bass && pair.treble == expected.treble);
    }
}

// What the last command key may have done to the registers.
void check_register_changes(const uint32_t *words) {
    const uint8_t key = harness.command;
    if (harness.closing_panel) {
        CHECK(memcmp(words, harness.stored, sizeof harness.stored) == 0);
        return;
    }
    if (key == PC_KEY_TAB) {
        CHECK(memcmp(words, harness.aside, sizeof harness.aside) == 0);
        return;
    }
    if (harness.command_comparing) {
        // The start values are heard, never edited; Enter keeps them as they are.
        CHECK(memcmp(words, harness.stored, sizeof harness.stored) == 0);
        return;
    }
    FxGroup group;
    if (type_key_group(key, &group)) {
        check_type_key(key, group, words);
        return;
    }
    for (size_t r = 0; r < REGISTERS; ++r) {
        const uint32_t before = harness.stored[r];
        if (r != harness.row) {
            CHECK(words[r] == before);
            continue;
        }
        const uint32_t mask = rows[r].dword ? 0xFFFFFFFFu : 0xFFFFu;
        if (key == '+') {
            CHECK(words[r] == ((before + 1) & mask));
        } else if (key == '-') {
            CHECK(words[r] == ((before - 1) & mask));
        } else if (key == PC_KEY_ENTER) {
            // Only the shown half is typed over; text without a digit changes nothing.
            CHECK((words[r] & 0xFFFF0000u) == (before & 0xFFFF0000u));
            if (!harness.entry_digit) {
                CHECK(words[r] == before);
            }
        } else {
            CHECK(words[r] == before);
        }
    }
}

// The row a navigation key's scan code selects from row; row itself for other codes.
uint8_t row_after(uint8_t scan, uint8_t row) {
    const size_t group = group_of(row);
    switch (scan) {
    case SCAN_UP:
        return static_cast<uint8_t>((row + REGISTERS - 1) % REGISTERS);
    case SCAN_DOWN:
        return static_cast<uint8_t>((row + 1) % REGISTERS);
    case SCAN_HOME:
        return 0;
    case SCAN_END:
        return REGISTERS - 1;
    case SCAN_PAGE_DOWN:
        return group_first_rows[(group + 1) % 3];
    case SCAN_PAGE_UP:
        return row != group_first_rows[group] ? group_first_rows[group]
                                              : group_first_rows[(group + 2) % 3];
    default:
        return row;
    }
}

void check_selection() {
    CHECK(editor.selected_row < REGISTERS);
    uint8_t expected = harness.row;
    if (harness.command == PC_KEY_EXTENDED && !harness.closing_panel) {
        expected = row_after(harness.scan, harness.row);
    }
    CHECK(editor.selected_row == expected);
}

// Each group's text, padded to its field, in the normal colour: the first paint draws it
// so, and every redraw after a change to its group too. Those below the top covered
// rows.
void check_type_texts(int covered) {
    for (const TypeText &type_text : type_texts) {
        if (type_text.row <= covered) {
            continue;
        }
        char text[FX_TYPE_TEXT_WIDTH + 1];
        for (size_t i = fx_type_text(editor_shown_values(), type_text.group, text);
             i < FX_TYPE_TEXT_WIDTH; ++i) {
            text[i] = ' ';
        }
        text[FX_TYPE_TEXT_WIDTH] = '\0';
        CHECK(shows(TYPE_COLUMN, type_text.row, text, NORMAL));
    }
}

// Row 49: the text in the normal colour from column 1, the rest of the row blank.
void check_hint_row(const char *text) {
    CHECK(shows(1, HINT_ROW, text, NORMAL));
    for (int x = static_cast<int>(strlen(text)) + 1; x <= CONSOLE_COLUMNS; ++x) {
        CHECK(cell(x, HINT_ROW) == MEMORY_GRID_BLANK);
    }
}

// The panel over rows 1 to PANEL_ROWS, all in the normal colour, as a fresh run's.
void check_panel() {
    const Harness &h = harness;
    for (int i = 0; i < PANEL_ROWS * CONSOLE_COLUMNS; ++i) {
        CHECK(h.grid.cells[i] >> 8 == NORMAL);
    }
    CHECK(shows(1, 1, panel_title, NORMAL));
    CHECK(memcmp(h.grid.cells, panel_cells, sizeof panel_cells) == 0);
    CHECK(h.grid.cursor_x == 1 && h.grid.cursor_y == 1);
}

// A wait of the command loop, or with panel set the panel's: the pass's transfers and
// what the key did, then the screen.
void check_command_wait(bool panel) {
    const std::vector<Transfer> &transfers = harness.transfers;
    CHECK(transfers.size() >= STORE_TRANSFERS);
    // A key that only closed the panel makes no audition transfer.
    const uint8_t acted = harness.closing_panel ? 0 : harness.command;
    if (!harness.first_command) {
        CHECK(transfers.size() == audition_transfers(acted) + STORE_TRANSFERS);
    }
    uint32_t words[REGISTERS];
    read_store(transfers.data() + transfers.size() - STORE_TRANSFERS, words);
    for (size_t r = 0; r < REGISTERS; ++r) {
        CHECK(words[r] == held_value(r));
    }
    if (harness.first_command) {
        CHECK(editor.selected_row == 0);
        CHECK(words[5] == 0x8000 && words[6] == 0);
        memcpy(harness.aside, words, sizeof words);
    } else {
        check_register_changes(words);
        check_selection();
        check_audition(acted);
    }
    // What the panel leaves to be seen: rows 23 on.
    const int covered = panel ? PANEL_ROWS : 0;
    check_registers_shown(words, covered);
    check_rows_end_blank(covered);
    check_type_texts(covered);
    check_hint_row(harness.comparing ? compare_hint : key_hints);
    check_status_row();
    if (panel) {
        check_panel();
    } else {
        CHECK(harness.grid.cursor_x == VALUE_COLUMN &&
              harness.grid.cursor_y == editor.selected_row + 1);
    }

    if (!harness.first_command && harness.command == PC_KEY_TAB && !harness.closing_panel) {
        memcpy(harness.aside, harness.stored, sizeof harness.aside);
    }
    if (harness.keeping) {
        // The start values are the user's now, and Tab compares them with themselves.
        memcpy(harness.aside, words, sizeof harness.aside);
    }
    harness.first_command = false;
    harness.row = editor.selected_row;
    harness.voice = audition_voice;
    harness.sample = audition_voice.sample;
    memcpy(harness.stored, words, sizeof words);
    harness.chorus_type = fx_chorus_type(editor_shown_values());
    harness.reverb_type = fx_reverb_type(editor_shown_values());
    harness.eq_named = fx_eq_pair(editor_shown_values(), &harness.eq);
}

// Inside a line entry: the typed text in the entry colour from the value column, the
// rest of the row cleared in it, the cursor after the text; row 49 says how a value is
// typed.
void check_entry_wait() {
    const int y = editor.selected_row + 1;
    CHECK(editor.selected_row == harness.row);
    for (int i = 0; i <= CONSOLE_COLUMNS - VALUE_COLUMN; ++i) {
        const int x = VALUE_COLUMN + i;
        const uint8_t shown = i < static_cast<int>(harness.entry_length)
                                  ? static_cast<uint8_t>(harness.entry[i])
                                  : static_cast<uint8_t>(' ');
        CHECK(char_at(x, y) == shown);
        CHECK(attr_at(x, y) == SELECTED);
    }
    CHECK(harness.grid.cursor_y == y);
    CHECK(harness.grid.cursor_x == VALUE_COLUMN + static_cast<int>(harness.entry_length));
    check_hint_row(entry_hint);
}

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

void erase_last() {
    if (harness.entry_length > 0) {
        --harness.entry_length;
    }
}

uint8_t next_key() {
    Harness &h = harness;
    uint8_t key;
    if (h.served < h.size) {
        key = h.input[h.served];
    } else {
        // Enter then ESC: ESC leaves the command loop, Enter ends a line entry first.
        CHECK(h.served < h.size + CLOSING_KEYS);
        key = (h.served - h.size) % 2 == 0 ? PC_KEY_ENTER : PC_KEY_ESC;
    }
    ++h.served;
    return key;
}

// The device's key wait: every check, then the next key, then what the key makes the
// next wait.
uint16_t key_wait() {
    Harness &h = harness;
    if (taking_panel) {
        if (h.wait == WAIT_PANEL) {
            memcpy(panel_cells, h.grid.cells, sizeof panel_cells);
            return CONSOLE_END_SCRIPT_USED_UP;
        }
        h.wait = WAIT_PANEL;
        return PANEL_KEY;
    }
    CHECK(h.grid.rows == CONSOLE_MAX_ROWS);
    switch (h.wait) {
    case WAIT_COMMAND:
    case WAIT_PANEL:
        check_command_wait(h.wait == WAIT_PANEL);
        break;
    case WAIT_ENTRY:
        CHECK(h.transfers.empty());
        check_entry_wait();
        break;
    case WAIT_SCAN:
    case WAIT_ENTRY_SCAN:
    case WAIT_PANEL_SCAN:
        CHECK(h.transfers.empty());
        break;
    case WAIT_ENDED:
        fail("a key wait after ESC left the command loop", __LINE__);
    }
    h.transfers.clear();

    const uint8_t key = next_key();
    switch (h.wait) {
    case WAIT_COMMAND:
        h.command = key;
        h.command_comparing = h.comparing;
        h.closing_panel = false;
        // While comparing, Enter opens no entry: it ends the compare.
        h.keeping = key == PC_KEY_ENTER && h.comparing;
        if (key == PC_KEY_TAB || h.keeping) {
            h.comparing = !h.comparing;
        }
        h.wait = key == PC_KEY_EXTENDED                        ? WAIT_SCAN
                 : key == PC_KEY_ENTER && !h.command_comparing ? WAIT_ENTRY
                 : key == PC_KEY_ESC                           ? WAIT_ENDED
                 : key == PANEL_KEY                            ? WAIT_PANEL
                                                               : WAIT_COMMAND;
        h.entry_length = 0;
        h.entry_digit = false;
        break;
    case WAIT_SCAN:
        h.scan = key;
        h.wait = key == SCAN_F1 ? WAIT_PANEL : WAIT_COMMAND;
        break;
    case WAIT_PANEL:
        // Whatever the key, it only closes the panel.
        h.command = key;
        h.command_comparing = h.comparing;
        h.closing_panel = true;
        h.keeping = false;
        h.wait = key == PC_KEY_EXTENDED ? WAIT_PANEL_SCAN : WAIT_COMMAND;
        break;
    case WAIT_PANEL_SCAN:
        h.wait = WAIT_COMMAND;
        break;
    case WAIT_ENTRY:
        if (key == PC_KEY_ENTER) {
            for (size_t i = 0; i < h.entry_length; ++i) {
                h.entry_digit = h.entry_digit || is_hex_digit(h.entry[i]);
            }
            h.wait = WAIT_COMMAND;
        } else if (key == PC_KEY_EXTENDED) {
            h.wait = WAIT_ENTRY_SCAN;
        } else if (key == PC_KEY_BACKSPACE) {
            erase_last();
        } else if (h.entry_length < ENTRY_CHARACTERS) {
            h.entry[h.entry_length++] = static_cast<char>(key);
        }
        break;
    case WAIT_ENTRY_SCAN:
        // Of the extended keys only Left edits the line, as Backspace.
        if (key == SCAN_LEFT) {
            erase_last();
        }
        h.wait = WAIT_ENTRY;
        break;
    case WAIT_ENDED:
        break;
    }
    return key;
}

void observe(void *, bool write, uint16_t port, uint16_t value) {
    harness.transfers.push_back({write, port, value});
}

void device_start(ConsoleStart *state) {
    memory_grid_start(&harness.grid, state);
}
void device_select_rows(uint8_t rows_wanted) {
    memory_grid_blank(&harness.grid, rows_wanted, NORMAL);
}
uint16_t device_read_cell(uint16_t offset) {
    return memory_grid_read(&harness.grid, offset);
}
void device_write_cell(uint16_t offset, uint16_t value) {
    // The closing lines after ESC are no part of the editor's screen.
    if (harness.wait != WAIT_ENDED && !taking_panel && !may_write(offset, value)) {
        fprintf(stderr, "cell %04x written at column %d, row %d\n", value,
                offset % CONSOLE_COLUMNS + 1, offset / CONSOLE_COLUMNS + 1);
        fail("a cell outside the editor's written", __LINE__);
    }
    memory_grid_write(&harness.grid, offset, value);
}
void device_write_text(uint16_t offset, const char *text, uint8_t attribute) {
    for (; static_cast<uint8_t>(*text) >= ' '; ++text) {
        device_write_cell(offset++,
                          static_cast<uint16_t>(static_cast<uint8_t>(*text) | attribute << 8));
    }
}
void device_fill(uint16_t offset, uint16_t count, uint16_t cell) {
    for (uint16_t i = 0; i < count; ++i) {
        device_write_cell(static_cast<uint16_t>(offset + i), cell);
    }
}
void device_paint(uint16_t offset, uint16_t count, uint8_t attribute) {
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t at = static_cast<uint16_t>(offset + i);
        device_write_cell(at,
                          static_cast<uint16_t>((device_read_cell(at) & 0xFF) | attribute << 8));
    }
}
void device_place_cursor(uint8_t x, uint8_t y) {
    memory_grid_place_cursor(&harness.grid, x, y);
}

const ConsoleDevice device = {device_start,      device_select_rows,  device_read_cell,
                              device_write_cell, device_write_text,   device_fill,
                              device_paint,      device_place_cursor, key_wait};

void restore_start_state() {
    core_reset();
    sim_bus = *start_bus;
}

// The closing stages after ESC: the note released, then the store of the user's set
// (what the screen showed last, or while comparing the set aside), then the
// pass-through set-up; the screen back at 25 rows.
void check_closing(RunResult result, bool note_was_on) {
    CHECK(result == RUN_DONE);
    CHECK(harness.wait == WAIT_ENDED);
    CHECK(audition_voice.note_on == 0);
    const size_t release = note_was_on ? 2 : 0;
    CHECK(harness.transfers.size() >= release + STORE_TRANSFERS);
    uint32_t words[REGISTERS];
    read_store(harness.transfers.data() + release, words);
    CHECK(memcmp(words, harness.comparing ? harness.aside : harness.stored, sizeof words) == 0);
    CHECK(harness.grid.rows == 25);
    CHECK(shows(1, 1, "FX Processor updated!", NORMAL));
}

} // namespace

// The chip always answers here, so the not-detected message is never written.
void stdout_write(const char *text) {
    fprintf(stderr, "unexpected standard output: %s\n", text);
    abort();
}

// The run's start: the core's records, the chip and the harness as a fresh process
// finds them.
void start_run(const uint8_t *data, size_t size) {
    restore_start_state();
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    sim_bus.observer = observe;
    sim_bus.observer_context = nullptr;

    Harness &h = harness;
    h.input = data;
    h.size = size < MAX_KEYS ? size : MAX_KEYS;
    h.served = 0;
    h.wait = WAIT_COMMAND;
    h.first_command = true;
    h.command = 0;
    h.command_comparing = false;
    h.comparing = false;
    h.closing_panel = false;
    h.keeping = false;
    h.entry_length = 0;
    h.entry_digit = false;
    h.transfers.clear();
    memory_grid_blank(&h.grid, 25, NORMAL);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    start_run(data, size);
    Harness &h = harness;
    const RunResult result = driver_run(&device);
    check_closing(result, h.voice.note_on != 0);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    start_bus = new SimBus(sim_bus);
    // A fresh run's panel, the one every later panel is held to.
    start_run(nullptr, 0);
    taking_panel = true;
    const RunResult result = driver_run(&device);
    taking_panel = false;
    if (result != RUN_SCRIPT_USED_UP || harness.wait != WAIT_PANEL) {
        fprintf(stderr, "the run of the key h did not stop at the panel\n");
        abort();
    }
    return 0;
}
