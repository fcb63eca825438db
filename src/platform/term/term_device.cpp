// The terminal console device. The program's grid lives in memory; while the 50-row
// mode is selected the terminal is taken over through ncurses and, before each key
// wait, shows the part of the grid that fits, sending only the cells that changed.
// Keys are read from the terminal as bytes and decoded by term_keys.
#include "platform/term/term_device.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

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
#include "platform/view/screen_view.h"

// Last: it makes every terminal capability a macro, and two of them are words here.
#include <term.h>
#undef lines
#undef columns

namespace {

constexpr uint32_t SHOWN_PAST_GRID = 0x10000;   // a blank in the normal colour beyond the grid
constexpr uint32_t SHOWN_UNKNOWN = 0xFFFFFFFFu; // not yet written since the last layout

constexpr char NARROW_NOTICE[] = "terminal too narrow: 80 columns needed";

// The PC palette's first eight colours as the terminal numbers them.
const short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Terminal {
    const char *program; // the program's name, for messages
    SCREEN *screen;
    std::FILE *in, *out;
    bool checked;   // in and out are open on a terminal found usable
    bool active;    // the terminal is taken over now
    bool utf8;      // the locale writes UTF-8, so every glyph can be shown
    bool alternate; // the terminal has an alternate screen, which hand-back leaves
    ScreenView view;
    bool notice_shown;              // the narrow notice is on the terminal
    std::vector<uint32_t> shown;    // per terminal cell: the grid cell it was last given
    std::vector<TermKeyForm> forms; // the terminal description's key sequences
    std::string pending;            // bytes read and not yet taken as keys
    bool pending_complete;          // no more bytes came within the wait they asked for
    wchar_t glyphs[256];
    attr_t attrs[256]; // per PC attribute: video attributes and colour pair
    short pairs[256];
    bool styled[256];
    short next_pair;
    short pair_keys[256]; // pair per reduced (fg, bg) key, 0: not allocated yet
    uint8_t queued_scan;
    bool scan_pending;
    int end_status; // the run must end with this status; 0 while it goes on
};

MemoryGrid grid;
Terminal terminal;

void prepare_glyphs() {
    terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int byte = 0; byte < 256; ++byte) {
        wchar_t glyph = byte >= 0x20 && byte < 0x7F ? static_cast<wchar_t>(byte) : L'?';
        if (terminal.utf8) {
            const char *text = cp437_to_utf8(static_cast<unsigned char>(byte));
            std::mbstate_t state{};
            wchar_t decoded = 0;
            if (std::mbrtowc(&decoded, text, std::strlen(text), &state) > 0) {
                glyph = decoded;
            }
        }
        terminal.glyphs[byte] = byte == 0 ? L' ' : glyph;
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
    if (terminal.pair_keys[key] == 0) {
        if (terminal.next_pair >= COLOR_PAIRS || terminal.next_pair > 256) {
            return 1; // all pairs taken: the terminal has too few for this screen
        }
        init_pair(terminal.next_pair, fg, bg);
        terminal.pair_keys[key] = terminal.next_pair++;
    }
    return terminal.pair_keys[key];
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
    terminal.attrs[attribute] = video;
    terminal.pairs[attribute] = pair;
    terminal.styled[attribute] = true;
}

void put_cell(int line, int column, uint16_t cell) {
    const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (!terminal.styled[attribute]) {
        style(attribute);
    }
    const wchar_t text[2] = {terminal.glyphs[cell & 0xFF], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, terminal.attrs[attribute], terminal.pairs[attribute], nullptr);
    // The bottom-right cell reports an error for the cursor it cannot advance; the
    // cell itself is written.
    mvwadd_wch(stdscr, line, column, &shown);
}

void lay_out() {
    screen_view_layout(&terminal.view, LINES, COLS, grid.rows);
    terminal.shown.assign(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), SHOWN_UNKNOWN);
    terminal.notice_shown = false;
}

// The narrow notice from the top line, wrapped at blanks to the terminal's width.
void show_notice() {
    werase(stdscr);
    const std::string text = NARROW_NOTICE;
    const size_t width = static_cast<size_t>(COLS);
    size_t start = 0;
    for (int line = 0; line < LINES && start < text.size(); ++line) {
        size_t end = text.size();
        if (end - start > width) {
            end = text.rfind(' ', start + width);
            if (end == std::string::npos || end <= start) {
                end = start + width;
            }
        }
        for (size_t i = start; i < end; ++i) {
            put_cell(line, static_cast<int>(i - start),
                     static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | 0x07 << 8));
        }
        start = end < text.size() && text[end] == ' ' ? end + 1 : end;
    }
    wmove(stdscr, 0, 0);
    terminal.notice_shown = true;
}

// Brings the terminal window up to date with the grid and shows the cursor; on a
// terminal too narrow for the grid, the notice instead.
void present() {
    ScreenView &view = terminal.view;
    if (view.lines != LINES || view.columns != COLS || view.grid_rows != grid.rows) {
        lay_out();
    }
    if (view.narrow) {
        if (!terminal.notice_shown) {
            show_notice();
        }
        wrefresh(stdscr);
        return;
    }
    screen_view_follow(&view, grid.cursor_y - 1);
    for (int line = 0; line < view.lines; ++line) {
        const int row = screen_view_row(&view, line);
        for (int column = 0; column < view.columns; ++column) {
            uint32_t wanted = SHOWN_PAST_GRID;
            if (row >= 0 && column < CONSOLE_COLUMNS) {
                wanted = grid.cells[row * CONSOLE_COLUMNS + column];
            }
            uint32_t &shown = terminal.shown[static_cast<size_t>(line * view.columns + column)];
            if (shown != wanted) {
                put_cell(line, column,
                         wanted == SHOWN_PAST_GRID ? MEMORY_GRID_BLANK
                                                   : static_cast<uint16_t>(wanted));
                shown = wanted;
            }
        }
    }
    const int cursor_line = screen_view_line(&view, grid.cursor_y - 1);
    if (cursor_line >= 0) {
        wmove(stdscr, cursor_line, grid.cursor_x - 1);
    }
    wrefresh(stdscr);
}

// Takes the window's new size from the terminal and shows the grid at that size.
void follow_resize() {
    winsize size{};
    if (ioctl(fileno(terminal.out), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    present();
}

bool usable_string(const char *capability) {
    return capability != nullptr && capability != reinterpret_cast<char *>(-1) &&
           capability[0] != '\0';
}

int put_terminal_byte(int c) {
    return std::fputc(c, terminal.out);
}

void hand_back() {
    if (!terminal.active) {
        return;
    }
    keypad(stdscr, FALSE);
    endwin();
    terminal.active = false;
    if (!terminal.alternate) {
        // No screen of its own to leave: the editor's is cleared, so that what comes next
        // (the closing lines, the shell's prompt) stands on clean lines.
        const char *clear = tigetstr("clear");
        if (usable_string(clear)) {
            tputs(clear, 1, put_terminal_byte);
        } else {
            std::fputs("\r\n", terminal.out);
        }
        std::fflush(terminal.out);
    }
}

void hand_back_at_exit() {
    if (terminal.active) {
        hand_back();
    }
}

// The run is to end: every key wait from now on says so. The first reason stands.
void end_run(int status) {
    if (terminal.end_status == 0) {
        terminal.end_status = status;
    }
}

// Opens the terminal itself, whatever standard input and output are, and checks that
// the editor can be shown on it: a known type that places the cursor, 80 columns.
bool open_terminal(std::string *problem) {
    if (terminal.checked) {
        return true;
    }
    std::setlocale(LC_ALL, "");
    const char *type = std::getenv("TERM");
    if (type == nullptr || type[0] == '\0') {
        *problem = "no terminal type: TERM is not set";
        return false;
    }
    if (terminal.out == nullptr) {
        terminal.out = std::fopen("/dev/tty", "w");
    }
    if (terminal.in == nullptr) {
        terminal.in = std::fopen("/dev/tty", "r");
    }
    if (terminal.out == nullptr || terminal.in == nullptr) {
        *problem = std::string("no terminal to show the editor on (/dev/tty: ") +
                   std::strerror(errno) + ")";
        return false;
    }
    int found = 0;
    if (setupterm(type, fileno(terminal.out), &found) != OK) {
        *problem = found < 0 ? std::string("no terminal descriptions (terminfo) found")
                             : "unknown terminal type '" + std::string(type) + "' (TERM)";
        return false;
    }
    const bool generic = tigetflag("gn") > 0 || std::strcmp(type, "dumb") == 0;
    const bool addressing = usable_string(tigetstr("cup"));
    const int width = tigetnum("cols"); // the window's width where the terminal tells it
    del_curterm(cur_term);
    if (generic || !addressing) {
        *problem = "terminal type '" + std::string(type) + "' cannot place the cursor";
        return false;
    }
    if (width >= 0 && width < CONSOLE_COLUMNS) {
        *problem = std::string(NARROW_NOTICE) + ", it has " + std::to_string(width);
        return false;
    }
    terminal.checked = true;
    return true;
}

// The terminal description's key sequences that begin with ESC (a single byte reads
// the same on every terminal).
void load_key_forms() {
    terminal.forms.clear();
    for (size_t i = 0; i < term_key_capability_count; ++i) {
        const TermKeyCapability &key = term_key_capabilities[i];
        const char *bytes = tigetstr(key.name);
        if (usable_string(bytes) && bytes[0] == '\x1b' && bytes[1] != '\0') {
            terminal.forms.push_back({bytes, {key.codes[0], key.codes[1]}, key.count});
        }
    }
}

void take_over() {
    if (terminal.active || terminal.end_status != 0) {
        return;
    }
    if (terminal.screen == nullptr) {
        std::string problem;
        if (open_terminal(&problem)) {
            terminal.screen = newterm(std::getenv("TERM"), terminal.out, terminal.in);
        }
        if (terminal.screen == nullptr) {
            std::fprintf(stderr, "%s: %s\n", terminal.program,
                         problem.empty() ? "cannot take the terminal over" : problem.c_str());
            end_run(TERM_DEVICE_UNUSABLE);
            return;
        }
        set_term(terminal.screen);
        std::atexit(hand_back_at_exit);
        prepare_glyphs();
        if (has_colors()) {
            start_color();
        }
        terminal.next_pair = 1;
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        // The keypad's transmit mode, which the description's key sequences are for; the
        // keys themselves are read and decoded here, not by ncurses.
        keypad(stdscr, TRUE);
        // Every update is made whole, keys typed ahead or not.
        typeahead(-1);
        idlok(stdscr, TRUE);
        terminal.alternate = usable_string(tigetstr("smcup"));
        load_key_forms();
        // A read never blocks: the wait is where the held signals are let through.
        const int in = fileno(terminal.in);
        fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
    } else {
        // Taken over before and handed back: ncurses picks up where it left off.
        reset_prog_mode();
        keypad(stdscr, TRUE);
        clearok(curscr, TRUE);
    }
    terminal.active = true;
    // The normal colour covers the whole terminal, never the terminal's own default.
    if (!terminal.styled[0x07]) {
        style(0x07);
    }
    cchar_t background;
    const wchar_t blank[2] = {L' ', L'\0'};
    setcchar(&background, blank, terminal.attrs[0x07], terminal.pairs[0x07], nullptr);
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

// Reads what the terminal has; ends the run if it is gone (end of file, an I/O error).
void read_terminal() {
    unsigned char bytes[256];
    const ssize_t got = read(fileno(terminal.in), bytes, sizeof bytes);
    if (got > 0) {
        terminal.pending.append(reinterpret_cast<const char *>(bytes), static_cast<size_t>(got));
        terminal.pending_complete = false;
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        end_run(1);
    }
}

// Signals and a lost terminal are taken here, at a key wait: the program is between
// chip sequences, so the run can end as ESC would end it.
uint16_t get_key() {
    if (terminal.scan_pending) {
        terminal.scan_pending = false;
        return terminal.queued_scan;
    }
    take_over();
    if (terminal.end_status != 0) {
        return CONSOLE_END_RUN;
    }
    present();
    for (;;) {
        int wait_ms = -1;
        while (!terminal.pending.empty()) {
            const TermKey key = term_keys_decode(
                reinterpret_cast<const unsigned char *>(terminal.pending.data()),
                terminal.pending.size(), terminal.pending_complete, terminal.forms);
            if (key.kind == TERM_KEY_MORE) {
                wait_ms = key.wait_ms;
                break;
            }
            terminal.pending.erase(0, key.length);
            // Keys typed while the notice hides the grid are not acted on.
            if (key.kind == TERM_KEY_CODES && !terminal.view.narrow) {
                if (key.count == 2) {
                    terminal.queued_scan = key.codes[1];
                    terminal.scan_pending = true;
                }
                return key.codes[0];
            }
        }
        switch (term_signals_wait(fileno(terminal.in), wait_ms)) {
        case TERM_WAIT_SIGNAL:
            end_run(128 + term_signals_caught());
            break;
        case TERM_WAIT_HANGUP:
            end_run(1);
            break;
        case TERM_WAIT_RESIZE:
            follow_resize();
            break;
        case TERM_WAIT_TIMEOUT:
            terminal.pending_complete = true;
            break;
        case TERM_WAIT_INPUT:
            read_terminal();
            break;
        }
        if (terminal.end_status != 0) {
            return CONSOLE_END_RUN;
        }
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
            if (terminal.utf8) {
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

void term_device_init(const char *program) {
    terminal.program = program;
    memory_grid_blank(&grid, 25, 0x07);
    term_signals_hold();
}

bool term_device_check(const char *program) {
    terminal.program = program;
    std::string problem;
    if (open_terminal(&problem)) {
        return true;
    }
    std::fprintf(stderr, "%s: %s\n", terminal.program, problem.c_str());
    return false;
}

void term_device_finish() {
    if (terminal.screen != nullptr) {
        hand_back();
        std::fflush(terminal.out);
        const std::string text = grid_text();
        write_all(fileno(terminal.out), text.data(), text.size());
        delscreen(terminal.screen);
        terminal.screen = nullptr;
    }
    if (terminal.out != nullptr) {
        std::fclose(terminal.out);
        std::fclose(terminal.in);
        terminal.out = terminal.in = nullptr;
    }
    terminal.checked = false;
}

int term_device_end_status() {
    return terminal.end_status;
}

const MemoryGrid &term_device_grid() {
    return grid;
}
