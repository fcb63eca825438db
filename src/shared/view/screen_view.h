// Which part of the grid a screen of some size shows. A screen with fewer lines than the
// grid keeps the grid's last rows pinned to its last lines and shows, above them, the
// rows around the cursor from the grid's first rows. The editor's grid of
// CONSOLE_MAX_ROWS rows pins two, the keys (or the compare line) above the test note's
// status row, and its blank row above them is not shown; any other grid (the closing
// screen's 25 rows) pins its last row alone. A screen narrower than the grid shows none
// of it: a row cut short would show register ids and values cut, so the terminal device
// shows a notice instead until the terminal is wide enough again. Rows count from 0 here.
//
// The terminal device uses it; the DOS device does the same for its text modes of 25
// and 43 rows in a few lines of its own with the constants below (a DOS screen is never
// narrow nor taller than the grid, and shows only the editor's grid in part), and the
// DOSBox tests hold it to this view.
#pragma once
#include "console/console_device.h"

enum {
    SCREEN_VIEW_MAX_GRID_PINNED = 2,                      // the editor's rows 49 and 50
    SCREEN_VIEW_MAX_GRID_SCROLLED = CONSOLE_MAX_ROWS - 3, // rows 1-47, the registers
};

struct ScreenView {
    int lines, columns; // the screen's size
    int grid_rows;      // the grid's rows; it always has CONSOLE_COLUMNS columns
    bool narrow;        // fewer columns than the grid: no row is shown
    int body;           // lines that show consecutive grid rows, from line 0
    int top;            // the grid row on line 0
    int scrolled;       // the grid rows the body scrolls over, from row 0
    int pinned;         // the grid's last rows, on the screen's last lines
};

// Lays the view out for a screen size, keeping top where it still fits.
void screen_view_layout(ScreenView *view, int lines, int columns, int grid_rows);
// Scrolls as little as it takes to show the cursor's row, if the body can show it.
void screen_view_follow(ScreenView *view, int cursor_y);
// The grid row a screen line shows, or -1 for a line that shows none.
int screen_view_row(const ScreenView *view, int line);
// The screen line that shows a grid row, or -1 if it is not shown.
int screen_view_line(const ScreenView *view, int row);
