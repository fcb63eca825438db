/*
 * Maps screen lines to grid rows and back through the sizes kept in a ScreenView. The layout must
 * run first, and again when the screen size changes, since it derives the body, top and pinned
 * counts that the other functions read. Following the cursor then moves only top, and the two
 * lookups change nothing.
 */
#include "shared/view/screen_view.h"

namespace {

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

int scroll_to_show(int first, int shown, int wanted) {
    if (wanted < first) {
        return wanted;
    }
    if (wanted >= first + shown) {
        // Puts the wanted row on the last shown line: with 23 lines shown, row 30 gives 8.
        return wanted - shown + 1;
    }
    return first;
}

} // namespace

void screen_view_layout(ScreenView *view, int lines, int columns, int grid_rows) {
    view->lines = lines < 0 ? 0 : lines;
    view->columns = columns < 0 ? 0 : columns;
    view->grid_rows = grid_rows;
    view->narrow = view->columns < CONSOLE_COLUMNS;
    const int usable = view->narrow ? 0 : view->lines;
    view->pinned = 0;
    view->scrolled = grid_rows;
    if (usable >= 2 && usable < grid_rows) {
        const bool max_grid = grid_rows == CONSOLE_MAX_ROWS;
        // At least one line for the body: a screen of two lines pins the last row alone.
        view->pinned = clamp(max_grid ? SCREEN_VIEW_MAX_GRID_PINNED : 1, 1, usable - 1);
        view->scrolled = max_grid ? SCREEN_VIEW_MAX_GRID_SCROLLED : grid_rows - 1;
    }
    // 25 lines over the 50-row grid leave a body of 23, so top may reach 24; a narrow screen gets
    // neither body nor pinned rows.
    view->body = clamp(usable - view->pinned, 0, view->scrolled);
    view->top = clamp(view->top, 0, view->scrolled - view->body);
}

void screen_view_follow(ScreenView *view, int cursor_y) {
    // A cursor on a pinned or hidden row leaves top alone.
    if (view->body > 0 && cursor_y < view->scrolled) {
        view->top =
            clamp(scroll_to_show(view->top, view->body, cursor_y), 0, view->scrolled - view->body);
    }
}

int screen_view_row(const ScreenView *view, int line) {
    if (line < 0 || line >= view->lines) {
        return -1;
    }
    if (line < view->body) {
        return view->top + line;
    }
    const int from_bottom = view->lines - line; // 1 on the last line
    if (from_bottom <= view->pinned) {
        return view->grid_rows - from_bottom;
    }
    return -1;
}

int screen_view_line(const ScreenView *view, int row) {
    const int from_bottom = view->grid_rows - row; // 1 for the last row
    if (from_bottom >= 1 && from_bottom <= view->pinned) {
        return view->lines - from_bottom;
    }
    if (row >= view->top && row < view->top + view->body) {
        return row - view->top;
    }
    return -1;
}
