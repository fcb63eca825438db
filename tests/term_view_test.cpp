// Which grid rows and columns a terminal of some size shows, and how the view
// follows the cursor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/term/term_view.h"

namespace {

struct ViewCase {
    const char *what;
    int lines, columns, grid_rows;
    int top, left;          // where the view stood before
    int cursor_x, cursor_y; // from 0
    int want_top, want_left;
    int want_cursor_line; // the terminal line that shows the cursor's row
    int want_last_row;    // the grid row on the terminal's bottom line (-1: none)
};

const ViewCase cases[] = {
    {"the whole grid fits", 50, 80, 50, 0, 0, 23, 30, 0, 0, 30, 49},
    {"a taller terminal leaves lines past the grid", 60, 80, 50, 0, 0, 23, 30, 0, 0, 30, -1},
    {"below the body: scrolls just enough", 24, 80, 50, 0, 0, 23, 30, 8, 0, 22, 49},
    {"above the body: scrolls just enough", 24, 80, 50, 20, 0, 23, 5, 5, 0, 0, 49},
    {"inside the body: stays", 24, 80, 50, 10, 0, 23, 20, 10, 0, 10, 49},
    {"on the pinned status row: stays", 24, 80, 50, 10, 0, 4, 49, 10, 0, 23, 49},
    {"one line short of the grid", 49, 80, 50, 0, 0, 23, 48, 1, 0, 47, 49},
    {"a shrunk terminal pulls the view back in", 40, 80, 50, 26, 0, 23, 30, 10, 0, 20, 49},
    {"one line: the cursor's row alone", 1, 80, 50, 0, 0, 23, 30, 30, 0, 0, 30},
    {"narrow: the columns around the cursor", 24, 20, 50, 0, 0, 23, 0, 0, 4, 0, 49},
    {"narrow, cursor back left", 24, 20, 50, 0, 30, 5, 0, 0, 5, 0, 49},
    {"the 25-row grid on a 30-line terminal", 30, 80, 25, 0, 0, 0, 24, 0, 0, 24, -1},
};

TEST(TermView, FollowsTheCursor) {
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(c.what);
        TermView view{};
        view.top = c.top;
        view.left = c.left;
        // The old position is set first, then the sizes, then the cursor: the expected top and
        // left depend on all three, and are checked only after the last step.
        term_view_layout(&view, c.lines, c.columns, c.grid_rows);
        term_view_follow(&view, c.cursor_x, c.cursor_y);
        EXPECT_EQ(view.top, c.want_top);
        EXPECT_EQ(view.left, c.want_left);
        EXPECT_EQ(term_view_line(&view, c.cursor_y), c.want_cursor_line);
        EXPECT_EQ(term_view_row(&view, c.lines - 1), c.want_last_row);
        // Every line shows a distinct grid row, or none.
        std::vector<bool> seen(static_cast<size_t>(c.grid_rows), false);
        for (int line = 0; line < c.lines; ++line) {
            const int row = term_view_row(&view, line);
            if (row >= 0) {
                // Fatal, because a row past the grid would index outside seen on the next line.
                ASSERT_LT(row, c.grid_rows);
                EXPECT_FALSE(seen[static_cast<size_t>(row)]) << "row " << row << " twice";
                seen[static_cast<size_t>(row)] = true;
                // The two mappings must be each other's inverse for every line that shows a row.
                EXPECT_EQ(term_view_line(&view, row), line);
            }
        }
    }
}

// With no lines and no columns, following the cursor must still work, and both mappings answer -1
// for nothing shown.
TEST(TermView, NoTerminalShowsNothing) {
    TermView view{};
    term_view_layout(&view, 0, 0, 50);
    term_view_follow(&view, 23, 30);
    EXPECT_EQ(view.width, 0);
    EXPECT_EQ(term_view_line(&view, 30), -1);
    EXPECT_EQ(term_view_row(&view, 0), -1);
}

} // namespace
