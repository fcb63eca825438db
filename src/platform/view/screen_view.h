// Which part of the grid a screen of some size shows. A screen with fewer lines than the
// grid shows the rows around the cursor, with the grid's last row (the status row)
// pinned to the bottom line. A screen narrower than the grid shows none of it: a row cut
// short would show register ids and values cut, so the terminal device shows a notice
// instead until the terminal is wide enough again. Rows count from 0 here.
//
// The terminal device uses it; the DOS device does the same for its text modes of 25
// and 43 rows in a few lines of its own (a DOS screen is never narrow nor taller than
// the grid), and the DOSBox tests hold it to this view.
#pragma once

struct ScreenView {
    int lines, columns; // the screen's size
    int grid_rows;      // the grid's rows; it always has CONSOLE_COLUMNS columns
    bool narrow;        // fewer columns than the grid: no row is shown
    int body;           // lines that show consecutive grid rows, from line 0
    int top;            // the grid row on line 0
    bool pinned;        // the bottom line shows the grid's last row
};

// Lays the view out for a screen size, keeping top where it still fits.
void screen_view_layout(ScreenView *view, int lines, int columns, int grid_rows);
// Scrolls as little as it takes to show the cursor's row.
void screen_view_follow(ScreenView *view, int cursor_y);
// The grid row a screen line shows, or -1 for a line past the grid.
int screen_view_row(const ScreenView *view, int line);
// The screen line that shows a grid row, or -1 if it is not shown.
int screen_view_line(const ScreenView *view, int row);
