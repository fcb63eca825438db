// Which part of the grid a terminal of some size shows. A terminal with fewer lines
// than the grid shows the rows around the cursor, with the grid's last row (the status
// row) pinned to the bottom line. A terminal narrower than the grid shows none of it:
// a row cut short would show register ids and values cut, so the device shows a notice
// instead until the terminal is wide enough again. Rows count from 0 here.
#pragma once

struct TermView {
    int lines, columns; // the terminal's size
    int grid_rows;      // the grid's rows; it always has CONSOLE_COLUMNS columns
    bool narrow;        // fewer columns than the grid: no row is shown
    int body;           // lines that show consecutive grid rows, from line 0
    int top;            // the grid row on line 0
    bool pinned;        // the bottom line shows the grid's last row
};

// Lays the view out for a terminal size, keeping top where it still fits.
void term_view_layout(TermView *view, int lines, int columns, int grid_rows);
// Scrolls as little as it takes to show the cursor's row.
void term_view_follow(TermView *view, int cursor_y);
// The grid row a terminal line shows, or -1 for a line past the grid.
int term_view_row(const TermView *view, int line);
// The terminal line that shows a grid row, or -1 if it is not shown.
int term_view_line(const TermView *view, int row);
