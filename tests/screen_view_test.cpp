// Which grid rows a screen of some size shows, and how the view follows the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "shared/view/screen_view.h"

namespace {

struct ViewCase {
    const char *what;
    int lines, columns, grid_rows;
    int top;      // where the view stood before
    int cursor_y; // from 0
    int want_top;
    int want_cursor_line; // the screen line that shows the cursor's row
    int want_above_last;  // the grid row on the screen's last line but one (-1: none)
    int want_last_row;    // the grid row on the screen's bottom line (-1: none)
    bool want_narrow;     // no row shown: the screen is too narrow for the grid
};

// The editor's grid of 50 rows: 0-46 the registers, 47 blank, 48 the keys or the compare
// line, 49 the test note's status.
const ViewCase cases[] = {
    {"the whole grid fits", 50, 80, 50, 0, 30, 0, 30, 48, 49, false},
    {"a taller terminal leaves lines past the grid", 60, 80, 50, 0, 30, 0, 30, -1, -1, false},
    {"a wider terminal shows the grid from its first column", 50, 132, 50, 0, 30, 0, 30, 48, 49,
     false},
    {"below the body: scrolls just enough", 24, 80, 50, 0, 30, 9, 21, 48, 49, false},
    {"above the body: scrolls just enough", 24, 80, 50, 20, 5, 5, 0, 48, 49, false},
    {"inside the body: stays", 24, 80, 50, 10, 20, 10, 10, 48, 49, false},
    {"the first register", 24, 80, 50, 9, 0, 0, 0, 48, 49, false},
    {"the last register on the line above the keys", 24, 80, 50, 0, 46, 25, 21, 48, 49, false},
    {"the last register on 25 lines", 25, 80, 50, 0, 46, 24, 22, 48, 49, false},
    {"the last register on 43 lines", 43, 80, 50, 0, 46, 6, 40, 48, 49, false},
    {"on the pinned status row: stays", 24, 80, 50, 10, 49, 10, 23, 48, 49, false},
    {"on the pinned row of the keys: stays", 24, 80, 50, 10, 48, 10, 22, 48, 49, false},
    {"on the blank row: stays, unseen", 24, 80, 50, 10, 47, 10, -1, 48, 49, false},
    {"one line short of the grid: all but the blank row", 49, 80, 50, 0, 46, 0, 46, 48, 49, false},
    {"a shrunk terminal pulls the view back in", 40, 80, 50, 26, 30, 9, 21, 48, 49, false},
    {"three lines: one register above the two pinned rows", 3, 80, 50, 0, 30, 30, 0, 48, 49, false},
    {"two lines: the status row pinned alone", 2, 80, 50, 0, 30, 30, 0, 30, 49, false},
    {"one line: the cursor's row alone", 1, 80, 50, 0, 30, 30, 0, -1, 30, false},
    {"one column short of the grid: nothing shown", 50, 79, 50, 0, 30, 0, -1, -1, -1, true},
    {"narrow and short: nothing shown", 24, 20, 50, 10, 30, 10, -1, -1, -1, true},
    {"the 25-row grid on 24 lines pins its last row alone", 24, 80, 25, 0, 3, 0, 3, 22, 24, false},
    {"the 25-row grid scrolls down to its last row but one", 24, 80, 25, 0, 23, 1, 22, 23, 24,
     false},
    {"the 25-row grid on a 30-line terminal", 30, 80, 25, 0, 24, 0, 24, -1, -1, false},
    {"no terminal: nothing shown", 0, 0, 50, 0, 30, 0, -1, -1, -1, true},
};

TEST(ScreenView, FollowsTheCursor) {
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.what);
        ScreenView view{};
        view.top = c.top;
        screen_view_layout(&view, c.lines, c.columns, c.grid_rows);
        screen_view_follow(&view, c.cursor_y);
        EXPECT_EQ(view.narrow, c.want_narrow);
        EXPECT_EQ(view.top, c.want_top);
        EXPECT_EQ(screen_view_line(&view, c.cursor_y), c.want_cursor_line);
        EXPECT_EQ(screen_view_row(&view, c.lines - 2), c.want_above_last);
        EXPECT_EQ(screen_view_row(&view, c.lines - 1), c.want_last_row);
        // Every line shows a distinct grid row, or none; a short screen never shows the
        // editor grid's blank row.
        const bool short_editor_grid = c.grid_rows == 50 && c.lines < 50;
        std::vector<bool> seen(static_cast<size_t>(c.grid_rows), false);
        for (int line = 0; line < c.lines; ++line) {
            const int row = screen_view_row(&view, line);
            if (row >= 0) {
                ASSERT_LT(row, c.grid_rows);
                EXPECT_FALSE(seen[static_cast<size_t>(row)]) << "row " << row << " twice";
                EXPECT_FALSE(short_editor_grid && row == 47) << "the blank row on line " << line;
                seen[static_cast<size_t>(row)] = true;
                EXPECT_EQ(screen_view_line(&view, row), line);
            }
        }
    }
}

} // namespace
