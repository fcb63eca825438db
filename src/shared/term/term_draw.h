// The grid drawn on the terminal through ncurses: the PC's glyphs and colours as the
// terminal can show them, the part of the grid that fits (screen_view), only the cells
// that changed since the last update sent, and a notice in place of the grid on a
// terminal too narrow for it.
#pragma once
#include <string>

#include "shared/memory/memory_grid.h"

constexpr char TERM_DRAW_NARROW_NOTICE[] = "terminal too narrow: 80 columns needed";

// Once the screen is set up: the glyphs for the locale and the colours.
void term_draw_prepare();
// A taken-over screen painted blank in the normal colour; every cell is sent again.
void term_draw_clear();
// The terminal window brought up to date with grid, the cursor placed.
void term_draw_present(const MemoryGrid &grid);
// The window's size taken again from the terminal at fd, and the grid shown at it on a
// terminal cleared first, every cell sent again.
void term_draw_resize(int fd, const MemoryGrid &grid);
// The narrow notice hides the grid.
bool term_draw_narrow();
// The text of the grid's rows up to the last one that is not blank, trailing blanks
// cut, in the locale's characters.
std::string term_draw_text(const MemoryGrid &grid);
