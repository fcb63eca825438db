/*
 * Translates between screen lines and grid rows when the screen may be smaller than the grid.
 * Layout comes first, since it sets the body height and pin that scrolling and both lookups read.
 * Scrolling then moves top alone, and the lookups change nothing.
 */
#include "platform/view/screen_view.h"

#include "console/console_device.h"

namespace {

int clamp(int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
}

// The rows the body scrolls over: all but a pinned last row.
int scrolled_rows(const ScreenView *view) {
    return view->pinned ? view->grid_rows - 1 : view->grid_rows;
}

// With 10 rows shown from row 5, row 15 gives 6, making it the last one shown.
int scroll_to_show(int first, int shown, int wanted) {
    if (wanted < first) {
        return wanted;
    }
    if (wanted >= first + shown) {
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
    // Pinning takes two lines so that the body keeps at least one. 25 lines over 50 rows give a
    // body of 24 and a top of at most 49 - 24 = 25.
    view->pinned = usable >= 2 && usable < grid_rows;
    view->body = view->pinned ? usable - 1 : clamp(usable, 0, grid_rows);
    view->top = clamp(view->top, 0, scrolled_rows(view) - view->body);
}

void screen_view_follow(ScreenView *view, int cursor_y) {
    const bool on_pinned_row = view->pinned && cursor_y == view->grid_rows - 1;
    // A body of 0 has no row to scroll to, so top stays for a later, wider layout.
    if (view->body > 0 && !on_pinned_row) {
        view->top = clamp(scroll_to_show(view->top, view->body, cursor_y), 0,
                          scrolled_rows(view) - view->body);
    }
}

int screen_view_row(const ScreenView *view, int line) {
    if (line < 0 || line >= view->lines) {
        return -1;
    }
    if (line < view->body) {
        return view->top + line;
    }
    if (view->pinned && line == view->lines - 1) {
        return view->grid_rows - 1;
    }
    return -1;
}

int screen_view_line(const ScreenView *view, int row) {
    if (view->pinned && row == view->grid_rows - 1) {
        return view->lines - 1;
    }
    if (row >= view->top && row < view->top + view->body) {
        return row - view->top;
    }
    return -1;
}
