// Cells are written to ncurses' window only where the terminal line shows another grid
// cell than it was last given, so that an update sends what changed and nothing else.
#include "shared/term/term_draw.h"

#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>

#include <cstring>
#include <cwchar>
#include <vector>

#include "shared/memory/cp437.h"
#include "shared/view/screen_view.h"

namespace {

constexpr uint32_t SHOWN_PAST_GRID = 0x10000;   // a blank in the normal colour beyond the grid
constexpr uint32_t SHOWN_UNKNOWN = 0xFFFFFFFFu; // not yet written since the last layout

// The PC palette's first eight colours as the terminal numbers them.
const short pc_to_curses[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct Drawing {
    bool utf8; // the locale writes UTF-8, so every glyph can be shown
    ScreenView view;
    bool notice_shown;           // the narrow notice is on the terminal
    std::vector<uint32_t> shown; // per terminal cell: the grid cell it was last given
    wchar_t glyphs[256];
    attr_t attrs[256]; // per PC attribute: video attributes and colour pair
    short pairs[256];
    bool styled[256];
    short next_pair;
    short pair_keys[256]; // pair per reduced (fg, bg) key, 0: not allocated yet
};

Drawing drawing;

void prepare_glyphs() {
    drawing.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    for (int byte = 0; byte < 256; ++byte) {
        wchar_t glyph = byte >= 0x20 && byte < 0x7F ? static_cast<wchar_t>(byte) : L'?';
        if (drawing.utf8) {
            const char *text = cp437_to_utf8(static_cast<unsigned char>(byte));
            std::mbstate_t state{};
            wchar_t decoded = 0;
            if (std::mbrtowc(&decoded, text, std::strlen(text), &state) > 0) {
                glyph = decoded;
            }
        }
        drawing.glyphs[byte] = byte == 0 ? L' ' : glyph;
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
    if (drawing.pair_keys[key] == 0) {
        if (drawing.next_pair >= COLOR_PAIRS || drawing.next_pair > 256) {
            return 1; // all pairs taken: the terminal has too few for this screen
        }
        init_pair(drawing.next_pair, fg, bg);
        drawing.pair_keys[key] = drawing.next_pair++;
    }
    return drawing.pair_keys[key];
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
    drawing.attrs[attribute] = video;
    drawing.pairs[attribute] = pair;
    drawing.styled[attribute] = true;
}

void put_cell(int line, int column, uint16_t cell) {
    const uint8_t attribute = static_cast<uint8_t>(cell >> 8);
    if (!drawing.styled[attribute]) {
        style(attribute);
    }
    const wchar_t text[2] = {drawing.glyphs[cell & 0xFF], L'\0'};
    cchar_t shown;
    setcchar(&shown, text, drawing.attrs[attribute], drawing.pairs[attribute], nullptr);
    // The bottom-right cell reports an error for the cursor it cannot advance; the
    // cell itself is written.
    mvwadd_wch(stdscr, line, column, &shown);
}

void lay_out(const MemoryGrid &grid) {
    screen_view_layout(&drawing.view, LINES, COLS, grid.rows);
    drawing.shown.assign(static_cast<size_t>(LINES) * static_cast<size_t>(COLS), SHOWN_UNKNOWN);
    drawing.notice_shown = false;
}

// The narrow notice from the top line, wrapped at blanks to the terminal's width.
void show_notice() {
    werase(stdscr);
    const std::string text = TERM_DRAW_NARROW_NOTICE;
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
    drawing.notice_shown = true;
}

} // namespace

void term_draw_prepare() {
    prepare_glyphs();
    if (has_colors()) {
        start_color();
    }
    drawing.next_pair = 1;
}

void term_draw_clear() {
    // The normal colour covers the whole terminal, never the terminal's own default.
    if (!drawing.styled[0x07]) {
        style(0x07);
    }
    cchar_t background;
    const wchar_t blank[2] = {L' ', L'\0'};
    setcchar(&background, blank, drawing.attrs[0x07], drawing.pairs[0x07], nullptr);
    wbkgrndset(stdscr, &background);
    werase(stdscr);
    drawing.view.lines = -1; // laid out again at the next update
}

void term_draw_present(const MemoryGrid &grid) {
    ScreenView &view = drawing.view;
    if (view.lines != LINES || view.columns != COLS || view.grid_rows != grid.rows) {
        lay_out(grid);
    }
    if (view.narrow) {
        if (!drawing.notice_shown) {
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
            uint32_t &shown = drawing.shown[static_cast<size_t>(line * view.columns + column)];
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

void term_draw_resize(int fd, const MemoryGrid &grid) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    term_draw_present(grid);
}

bool term_draw_narrow() {
    return drawing.view.narrow;
}

std::string term_draw_text(const MemoryGrid &grid) {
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
            if (drawing.utf8) {
                text += cp437_to_utf8(c);
            } else {
                text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : c == 0 ? ' ' : '?';
            }
        }
        text += '\n';
    }
    return text;
}
