/*
 * Writes a text screen as plain lines and parses such lines back. Writing goes straight from the
 * grid's cells: a header, the characters as UTF-8, a separator line, then the high byte of each
 * cell in hex. Reading moves one offset through the whole string: next_line advances it,
 * read_header and the two row checks judge the line, and snapshot_read calls them in the order of
 * writing, so the header's row count decides how many lines are expected. snapshots_read repeats
 * this until the offset reaches the end of the text.
 */
#include "shared/headless/snapshot.h"

#include <cstring>

#include "console/hex_reader.h"
#include "shared/memory/cp437.h"
#include "text/utf8.h"

void snapshot_write(std::FILE *file, const char *label, const MemoryGrid &grid) {
    std::fprintf(file, "== %s rows %u cursor %u,%u\n", label, grid.rows, grid.cursor_x,
                 grid.cursor_y);
    for (unsigned row = 0; row < grid.rows; ++row) {
        // A row with nothing but blanks has length 0 and still gets its line break, so the number
        // of text lines stays equal to the header's rows.
        const unsigned length = memory_grid_text_length(&grid, row);
        for (unsigned column = 0; column < length; ++column) {
            const uint16_t cell = grid.cells[row * CONSOLE_COLUMNS + column];
            std::fputs(cp437_to_utf8(static_cast<unsigned char>(cell & 0xFF)), file);
        }
        std::fputc('\n', file);
    }
    std::fputs("-- attributes\n", file);
    for (unsigned row = 0; row < grid.rows; ++row) {
        // Attributes are not cut at the text's end, since a blank can have a colour too. Cell
        // 0x1F41 gives "A" in the text part and "1f" here.
        for (unsigned column = 0; column < CONSOLE_COLUMNS; ++column) {
            std::fprintf(file, "%02x", grid.cells[row * CONSOLE_COLUMNS + column] >> 8);
        }
        std::fputc('\n', file);
    }
    std::fflush(file);
}

namespace {

// The line at text[*at] without its line break, *at moved past it; false at the end.
bool next_line(const std::string &text, size_t *at, std::string *line) {
    if (*at >= text.size()) {
        return false;
    }
    const size_t end = text.find('\n', *at);
    // A last line without a line break counts as a line. From "ab\ncd", offset 0 gives "ab" and
    // moves to 3, then "cd" and moves to 5, where the next call returns false.
    const size_t stop = end == std::string::npos ? text.size() : end;
    *line = text.substr(*at, stop - *at);
    *at = end == std::string::npos ? text.size() : end + 1;
    return true;
}

// "== snapshot N rows R cursor X,Y" or "== final rows R cursor X,Y".
bool read_header(const std::string &line, ScreenSnapshot *snapshot) {
    unsigned number = 0;
    int used = 0;
    // %n stores how many characters were matched and does not count in sscanf's result. Comparing
    // it with the line's size refuses a header with anything after the cursor.
    if (std::sscanf(line.c_str(), "== final rows %d cursor %d,%d%n", &snapshot->rows,
                    &snapshot->cursor_x, &snapshot->cursor_y, &used) == 3 &&
        static_cast<size_t>(used) == line.size()) {
        snapshot->label = "final";
        return true;
    }
    if (std::sscanf(line.c_str(), "== snapshot %u rows %d cursor %d,%d%n", &number, &snapshot->rows,
                    &snapshot->cursor_x, &snapshot->cursor_y, &used) == 4 &&
        static_cast<size_t>(used) == line.size()) {
        snapshot->label = "snapshot " + std::to_string(number);
        return true;
    }
    return false;
}

// Counts characters, not bytes: 80 line-drawing glyphs take 240 bytes of UTF-8 and still fit a
// row.
bool read_text_row(const std::string &line) {
    size_t characters = 0;
    for (size_t at = 0; at < line.size(); ++characters) {
        uint32_t code = 0;
        if (!utf8_next(line, &at, &code)) {
            return false;
        }
    }
    return characters <= CONSOLE_COLUMNS;
}

bool read_attribute_row(const std::string &line, std::string *what) {
    if (line.size() != 2 * CONSOLE_COLUMNS) {
        *what = "is missing or not 160 digits";
        return false;
    }
    for (char c : line) {
        if (hex_digit(c) < 0) {
            *what = "holds a non-hex digit";
            return false;
        }
    }
    return true;
}

} // namespace

// The snapshot is reset first. On a failure it keeps the rows accepted so far, and *at stays where
// reading stopped.
bool snapshot_read(const std::string &text, size_t *at, ScreenSnapshot *snapshot,
                   std::string *error) {
    *snapshot = ScreenSnapshot{};
    std::string line;
    if (!next_line(text, at, &line) || !read_header(line, snapshot)) {
        *error = "no snapshot header: " + line;
        return false;
    }
    if (snapshot->rows < 1 || snapshot->rows > CONSOLE_MAX_ROWS) {
        *error = "the snapshot has " + std::to_string(snapshot->rows) + " rows";
        return false;
    }
    for (int row = 1; row <= snapshot->rows; ++row) {
        if (!next_line(text, at, &line) || !read_text_row(line)) {
            *error = "text row " + std::to_string(row) + " is missing, too long or not UTF-8";
            return false;
        }
        snapshot->text.push_back(line);
    }
    if (!next_line(text, at, &line) || line != "-- attributes") {
        *error = "no \"-- attributes\" line after the text rows";
        return false;
    }
    for (int row = 1; row <= snapshot->rows; ++row) {
        // Set beforehand for the case that the text has ended: then next_line fails and
        // read_attribute_row, which would set it, is not called.
        std::string what = "is missing or not 160 digits";
        if (!next_line(text, at, &line) || !read_attribute_row(line, &what)) {
            *error = "attribute row " + std::to_string(row) + " " + what;
            return false;
        }
        snapshot->attrs.push_back(line);
    }
    return true;
}

// Two digits a column: column 3 is at digits 4 and 5, and "1f" there gives 0x1F. at() throws for a
// place outside the rows read. The digits need no check here, as snapshot_read has refused any
// that are not hex.
uint8_t ScreenSnapshot::attribute(int x, int y) const {
    const std::string &row = attrs.at(static_cast<size_t>(y - 1));
    const size_t at = static_cast<size_t>(x - 1) * 2;
    return static_cast<uint8_t>(hex_digit(row.at(at)) << 4 | hex_digit(row.at(at + 1)));
}

// Empty text is a success with no snapshots. On a failure the broken snapshot is dropped and those
// before it stay in the list.
bool snapshots_read(const std::string &text, std::vector<ScreenSnapshot> *snapshots,
                    std::string *error) {
    snapshots->clear();
    size_t at = 0;
    while (at < text.size()) {
        snapshots->emplace_back();
        if (!snapshot_read(text, &at, &snapshots->back(), error)) {
            snapshots->pop_back();
            return false;
        }
    }
    return true;
}
