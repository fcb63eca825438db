// The terminal console device. The program's grid is the memory device's (or one the
// program keeps itself, term_device_show); while the 50-row mode is selected the terminal
// is taken over through ncurses and, before each key wait, term_draw shows the part of the
// grid that fits. Keys are read from the terminal as bytes and decoded by term_keys.
#include "shared/term/term_device.h"

#include <curses.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/memory/memory_device.h"
#include "shared/posix/run_signals.h"
#include "shared/posix/write_all.h"
#include "shared/term/term_draw.h"
#include "shared/term/term_keys.h"

// Last: it makes every terminal capability a macro, and two of them are words here.
#include <term.h>
#undef lines
#undef columns

namespace {

struct Terminal {
    const char *program; // the program's name, for messages
    SCREEN *screen;
    std::FILE *in, *out;
    bool checked;                   // in and out are open on a terminal found usable
    bool active;                    // the terminal is taken over now
    bool alternate;                 // the terminal has an alternate screen, which hand-back leaves
    std::vector<TermKeyForm> forms; // the terminal description's key sequences
    std::string pending;            // bytes read and not yet taken as keys
    bool pending_complete;          // no more bytes came within the wait they asked for
    uint8_t queued_scan;
    bool scan_pending;
    int end_status; // the run must end with this status; 0 while it goes on
    // The grid shown and written out at the end: the memory device's, or one the program
    // keeps itself (term_device_show).
    const MemoryGrid *shown = &memory_device_grid;
};

MemoryGrid &grid = memory_device_grid;
Terminal terminal;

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
        *problem = std::string(TERM_DRAW_NARROW_NOTICE) + ", it has " + std::to_string(width);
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
        term_draw_prepare();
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
    term_draw_clear();
}

// 50 rows is the editor's mode and takes the terminal over; 25 rows is the closing
// mode, whose text is shown as plain lines once the terminal is handed back.
void select_rows(uint8_t rows) {
    memory_device_select_rows(rows);
    if (grid.rows == CONSOLE_MAX_ROWS) {
        take_over();
    } else {
        hand_back();
    }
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

// After a stop: the shell put the terminal back into its own modes (line mode, echo,
// the keypad's normal mode) and may have written on the screen. The editor's modes
// come back and the whole screen is sent again, at the size the window has now.
void resume() {
    if (!terminal.active) {
        return;
    }
    reset_prog_mode();
    // keypad() sends the keypad's transmit mode only when its setting changes.
    keypad(stdscr, FALSE);
    keypad(stdscr, TRUE);
    term_draw_resize(fileno(terminal.out), *terminal.shown);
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
    term_draw_present(*terminal.shown);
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
            if (key.kind == TERM_KEY_CODES && !term_draw_narrow()) {
                if (key.count == 2) {
                    terminal.queued_scan = key.codes[1];
                    terminal.scan_pending = true;
                }
                return key.codes[0];
            }
        }
        switch (run_signals_wait(fileno(terminal.in), wait_ms)) {
        case RUN_WAIT_SIGNAL:
            end_run(128 + run_signals_caught());
            break;
        case RUN_WAIT_HANGUP:
            end_run(1);
            break;
        case RUN_WAIT_CONTINUED:
            resume();
            break;
        case RUN_WAIT_RESIZE:
            term_draw_resize(fileno(terminal.out), *terminal.shown);
            break;
        case RUN_WAIT_TIMEOUT:
            terminal.pending_complete = true;
            break;
        case RUN_WAIT_INPUT:
            read_terminal();
            break;
        }
        if (terminal.end_status != 0) {
            return CONSOLE_END_RUN;
        }
    }
}

// The memory device's, but for what a new mode and a key wait do on the terminal.
ConsoleDevice make_device() {
    ConsoleDevice device = memory_device(get_key);
    device.select_rows = select_rows;
    return device;
}

} // namespace

const ConsoleDevice term_device = make_device();

void term_device_init(const char *program) {
    terminal.program = program;
    memory_grid_blank(&grid, 25, 0x07);
    run_signals_hold();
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

bool term_device_show(const MemoryGrid *own_grid) {
    terminal.shown = own_grid;
    take_over();
    return terminal.active;
}

void term_device_finish(bool write_text) {
    if (terminal.screen != nullptr) {
        hand_back();
        std::fflush(terminal.out);
        if (write_text) {
            const std::string text = term_draw_text(*terminal.shown);
            write_all(fileno(terminal.out), text.data(), text.size());
        }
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
