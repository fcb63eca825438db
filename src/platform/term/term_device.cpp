// The terminal console device. The program's grid lives in memory; while the 50-row
// mode is selected the terminal is taken over through ncurses and, before each key
// wait, shows the part of the grid that fits, sending only the cells that changed.
#include "platform/term/term_device.h"

#include <curses.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/memory/cp437.h"
#include "platform/memory/memory_grid.h"
#include "platform/posix/write_all.h"
#include "platform/term/term_keys.h"
#include "platform/term/term_signals.h"
#include "platform/term/term_view.h"

namespace {

constexpr uint32_t SHOWN_PAST_GRID = 0x10000;   // a blank in the normal colour beyond the grid
constexpr uint32_t SHOWN_UNKNOWN = 0xFFFFFFFFu; // not yet written since the last layout

// The PC palette's first eight colours as the terminal numbers them.
const short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Terminal {
    SCREEN *screen;
    std::FILE *in, *out;
    bool active; // the terminal is taken over now
    bool utf8;   // the locale writes UTF-8, so every glyph can be shown
    TermView view;
    std::vector<uint32_t> shown; // per terminal cell: the grid cell it was last given
    wchar_t glyphs[256];
    attr_t attrs[256]; // per PC attribute: video attributes and colour pair
    short pairs[256];
    bool styled[256];
    short next_pair;
    short pair_keys[256]; // pair per reduced (fg, bg) key, 0: not allocated yet
    uint8_t queued_scan;
    bool scan_pending;
    void (*end_run)(int status);
};

MemoryGrid grid;
Terminal term;

void prepare_glyphs() {
    term.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int byte = 0; byte < 256; ++byte) {
        wchar_t glyph = byte >= 0x20 && byte < 0x7F ? static_cast<wchar_t>(byte) : L'?';
        if (term.utf8) {
            const char *text = cp437_to_utf8(static_cast<unsigned char>(byte));
            std::mbstate_t state{};
            wchar_t decoded = 0;
            if (std::mbrtowc(&decoded, text, std::strlen(text), &state) > 0) {
                glyph = decoded;
            }
        }
        term.glyphs[byte] = byte == 0 ? L' ' : glyph;
    }
}

// The colour pair for a foreground and background in terminal colours, made on first use.
// Light grey on black is pair 0, which ncurses paints as white on black explicitly
// unless told to use the terminal's defaults; it also returns to pair 0 after every
// refresh, which costs nothing when the last cell written was in the normal colour.
short pair_for(short fg, short bg, int key) {
    if (fg == COLOR_WHITE && bg == COLOR_BLACK) {
        return 0;
    }
    if (term.pair_keys[key] == 0) {
        if (term.next_pair >= COLOR_PAIRS || term.next_pair > 256) {
            return 1; // all pairs taken: the terminal has too few for this screen
        }
        init_pair(term.next_pair, fg, bg);
        term.pair_keys[key] = term.next_pair++;
    }
    return term.pair_keys[key];
}

// Bright colours 8-15 are the terminal's own where it has 16, otherwise bold.
void style(uint8_t attribute) {
    const int fg = attribute & 0x0F;
    const int bg = attribute >> 4;
    attr_t video = A_NORMAL;
    short pair = 0;
    if (has_colors()) {
        if (COLORS >= 16) {
            pair = pair_for(static_cast<short>(pc_to_curses[fg & 7] + (fg & 8)),
                            static_cast<short>(pc_to_curses[bg & 7] + (bg & 8)), attribute);
        } else {
            pair = pair_for(pc_to_curses[fg & 7], pc_to_curses[bg & 7], (fg & 7) | (bg & 7) << 3);
            if (fg & 8) {
                video |= A_BOLD;
            }
        }
    } else {
        if (fg & 8) {
            video |= A_BOLD;
        }
        if ((bg & 7) != 0) {
            video |= A_REVERSE;
        }
    }
    term.attrs[attribute] = video;
    term.pairs[attribute] = pair;
    term.styled[attribute] = true;
}

void put_cell(int line, int column, uint16_t cell) {
    const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (!term.styled[attribute]) {
        style(attribute);
    }
    const wchar_t text[2] = {term.glyphs[cell & 0xFF], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, term.attrs[attribute], term.pairs[attribute], nullptr);
    // The bottom-right cell reports an error for the cursor it cannot advance; the
    // cell itself is written.
    mvwadd_wch(stdscr, line, column, &shown);
}

void lay_out() {
    term_view_layout(&term.view, LINES, COLS, grid.rows);
    term.shown.assign(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), SHOWN_UNKNOWN);
}

// Brings the terminal window up to date with the grid and shows the cursor.
void present() {
    TermView &view = term.view;
    if (view.lines != LINES || view.columns != COLS || view.grid_rows != grid.rows) {
        lay_out();
    }
    term_view_follow(&view, grid.cursor_x - 1, grid.cursor_y - 1);
    for (int line = 0; line < view.lines; ++line) {
        const int row = term_view_row(&view, line);
        for (int column = 0; column < view.columns; ++column) {
            uint32_t wanted = SHOWN_PAST_GRID;
            if (row >= 0 && column < view.width) {
                wanted = grid.cells[row * CONSOLE_COLUMNS + view.left + column];
            }
            uint32_t &shown = term.shown[static_cast<size_t>(line * view.columns + column)];
            if (shown != wanted) {
                put_cell(line, column,
                         wanted == SHOWN_PAST_GRID ? MEMORY_GRID_BLANK
                                                   : static_cast<uint16_t>(wanted));
                shown = wanted;
            }
        }
    }
    const int cursor_line = term_view_line(&view, grid.cursor_y - 1);
    const int cursor_column = grid.cursor_x - 1 - view.left;
    if (cursor_line >= 0 && cursor_column >= 0 && cursor_column < view.width) {
        wmove(stdscr, cursor_line, cursor_column);
    }
    wrefresh(stdscr);
}

void hand_back() {
    if (!term.active) {
        return;
    }
    keypad(stdscr, FALSE);
    endwin();
    term.active = false;
}

void hand_back_at_exit() {
    if (term.active) {
        hand_back();
    }
}

[[noreturn]] void abandon(int status) {
    hand_back();
    term.end_run(status);
    std::abort(); // end_run does not return
}

// Called at a key wait: the program is between chip sequences, so the chip can be
// left as a normal end would leave it.
[[noreturn]] void abandon_for_signal() {
    abandon(128 + term_signals_caught());
}

[[noreturn]] void refuse_terminal(const char *why) {
    std::fprintf(stderr, "cannot take the terminal over: %s\n", why);
    abandon(1);
}

void take_over() {
    if (term.active) {
        return;
    }
    if (term.screen == nullptr) {
        std::setlocale(LC_ALL, "");
        // The terminal itself, whatever standard input and output are.
        term.out = std::fopen("/dev/tty", "w");
        term.in = std::fopen("/dev/tty", "r");
        if (term.out == nullptr || term.in == nullptr) {
            refuse_terminal(std::strerror(errno));
        }
        term.screen = newterm(nullptr, term.out, term.in);
        if (term.screen == nullptr) {
            refuse_terminal("unknown terminal type (TERM)");
        }
        set_term(term.screen);
        std::atexit(hand_back_at_exit);
        prepare_glyphs();
        if (has_colors()) {
            start_color();
        }
        term.next_pair = 1;
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        // Long enough to keep an arrow key's sequence together, short enough that ESC
        // alone acts at once.
        set_escdelay(25);
        idlok(stdscr, TRUE);
    } else {
        // Taken over before and handed back: ncurses picks up where it left off.
        reset_prog_mode();
        keypad(stdscr, TRUE);
        clearok(curscr, TRUE);
    }
    term.active = true;
    // The normal colour covers the whole terminal, never the terminal's own default.
    if (!term.styled[0x07]) {
        style(0x07);
    }
    cchar_t background;
    const wchar_t blank[2] = {L' ', L'\0'};
    setcchar(&background, blank, term.attrs[0x07], term.pairs[0x07], nullptr);
    wbkgrndset(stdscr, &background);
    werase(stdscr);
    lay_out();
}

void start(ConsoleStart *state) {
    memory_grid_start(&grid, state);
}

// 50 rows is the editor's mode and takes the terminal over; 25 rows is the closing
// mode, whose text is shown as plain lines once the terminal is handed back.
void select_rows(uint8_t rows) {
    memory_grid_blank(&grid, rows, 0x07);
    if (grid.rows == CONSOLE_MAX_ROWS) {
        take_over();
    } else {
        hand_back();
    }
}

uint16_t read_cell(uint16_t offset) {
    return memory_grid_read(&grid, offset);
}

void write_cell(uint16_t offset, uint16_t cell) {
    memory_grid_write(&grid, offset, cell);
}

void place_cursor(uint8_t x, uint8_t y) {
    memory_grid_place_cursor(&grid, x, y);
}

uint8_t get_key() {
    if (term.scan_pending) {
        term.scan_pending = false;
        return term.queued_scan;
    }
    take_over();
    present();
    int empty_reads = 0;
    for (;;) {
        wint_t value = 0;
        const int kind = wget_wch(stdscr, &value);
        if (kind == ERR) {
            // Ready to read but nothing read, twice over: the terminal is gone.
            if (empty_reads >= 2) {
                abandon(1);
            }
            switch (term_signals_wait(fileno(term.in))) {
            case TERM_WAIT_SIGNAL:
                abandon_for_signal();
            case TERM_WAIT_HANGUP:
                abandon(1);
            case TERM_WAIT_INPUT:
                break;
            }
            ++empty_reads;
            continue;
        }
        empty_reads = 0;
        if (kind == KEY_CODE_YES && value == KEY_RESIZE) {
            clearok(curscr, TRUE);
            present();
            continue;
        }
        uint8_t codes[2];
        const int count = term_key_codes(kind == KEY_CODE_YES, value, codes);
        if (count == 0) {
            continue;
        }
        if (count == 2) {
            term.queued_scan = codes[1];
            term.scan_pending = true;
        }
        return codes[0];
    }
}

// The text of the grid's rows up to the last one that is not blank, trailing blanks cut.
std::string grid_text() {
    std::string text;
    int last = -1;
    for (int row = 0; row < grid.rows; ++row) {
        if (memory_grid_text_length(&grid, static_cast<unsigned>(row)) > 0) {
            last = row;
        }
    }
    for (int row = 0; row <= last; ++row) {
        const uint16_t *line = grid.cells + row * CONSOLE_COLUMNS;
        const unsigned length = memory_grid_text_length(&grid, static_cast<unsigned>(row));
        for (unsigned column = 0; column < length; ++column) {
            const unsigned char c = line[column] & 0xFF;
            if (term.utf8) {
                text += cp437_to_utf8(c);
            } else {
                text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : c == 0 ? ' ' : '?';
            }
        }
        text += '\n';
    }
    return text;
}

} // namespace

const ConsoleDevice term_device = {start,      select_rows,  read_cell,
                                   write_cell, place_cursor, get_key};

void term_device_init(void (*end_run)(int status)) {
    term.end_run = end_run;
    memory_grid_blank(&grid, 25, 0x07);
    term_signals_hold();
}

void term_device_finish() {
    if (term.screen != nullptr) {
        hand_back();
        std::fflush(term.out);
        const std::string text = grid_text();
        write_all(fileno(term.out), text.data(), text.size());
        delscreen(term.screen);
        term.screen = nullptr;
        std::fclose(term.out);
        std::fclose(term.in);
        term.out = term.in = nullptr;
    }
    term_signals_release();
}

const MemoryGrid &term_device_grid() {
    return grid;
}
