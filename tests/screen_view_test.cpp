// Which grid rows a screen of some size shows, and how the view follows the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/view/screen_view.h"

namespace {

struct ViewCase {
    const char *what;
    int lines, columns, grid_rows;
    int top;      // where the view stood before
    int cursor_y; // from 0
    int want_top;
    int want_cursor_line; // the screen line that shows the cursor's row
    int want_last_row;    // the grid row on the screen's bottom line (-1: none)
    bool want_narrow;     // no row shown: the screen is too narrow for the grid
};

const ViewCase cases[] = {
    {"the whole grid fits", 50, 80, 50, 0, 30, 0, 30, 49, false},
    {"a taller terminal leaves lines past the grid", 60, 80, 50, 0, 30, 0, 30, -1, false},
    {"a wider terminal shows the grid from its first column", 50, 132, 50, 0, 30, 0, 30, 49, false},
    {"below the body: scrolls just enough", 24, 80, 50, 0, 30, 8, 22, 49, false},
    {"above the body: scrolls just enough", 24, 80, 50, 20, 5, 5, 0, 49, false},
    {"inside the body: stays", 24, 80, 50, 10, 20, 10, 10, 49, false},
    {"on the pinned status row: stays", 24, 80, 50, 10, 49, 10, 23, 49, false},
    {"one line short of the grid", 49, 80, 50, 0, 48, 1, 47, 49, false},
    {"a shrunk terminal pulls the view back in", 40, 80, 50, 26, 30, 10, 20, 49, false},
    {"one line: the cursor's row alone", 1, 80, 50, 0, 30, 30, 0, 30, false},
    {"one column short of the grid: nothing shown", 50, 79, 50, 0, 30, 0, -1, -1, true},
    {"narrow and short: nothing shown", 24, 20, 50, 10, 30, 10, -1, -1, true},
    {"the 25-row grid on a 30-line terminal", 30, 80, 25, 0, 24, 0, 24, -1, false},
    {"no terminal: nothing shown", 0, 0, 50, 0, 30, 0, -1, -1, true},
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
        EXPECT_EQ(screen_view_row(&view, c.lines - 1), c.want_last_row);
        // Every line shows a distinct grid row, or none.
        std::vector<bool> seen(static_cast<size_t>(c.grid_rows), false);
        for (int line = 0; line < c.lines; ++line) {
            const int row = screen_view_row(&view, line);
            if (row >= 0) {
                ASSERT_LT(row, c.grid_rows);
                EXPECT_FALSE(seen[static_cast<size_t>(row)]) << "row " << row << " twice";
                seen[static_cast<size_t>(row)] = true;
                EXPECT_EQ(screen_view_line(&view, row), line);
            }
        }
    }
}

} // namespace
