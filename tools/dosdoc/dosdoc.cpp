/*
 * Turns a README and a template into the lines of a DOS text manual. The README is parsed once
 * into sections of blocks; then the template is walked line by line, and a line either joins a
 * pending paragraph or appends finished lines to one output list. Prose and table text is stripped
 * of Markdown, renamed and converted to code page 437 before it is measured, so that one byte is
 * one column when lines are filled. A step that fails returns false with a reason, and the first
 * failure ends the run.
 */
#include "dosdoc.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/memory/cp437.h"
#include "text/utf8.h"

namespace {

// A LIST fills items, the other kinds fill lines. The order of Kind is also the index into the
// names in Maker::block, so the two must change together.
struct Block {
    enum Kind { PARAGRAPH, TABLE, LIST, CODE } kind;
    std::vector<std::string> lines; // paragraph: its lines; table: its rows; code: its lines
    std::vector<std::pair<std::string, std::string>> items; // list: marker and text
};

// Sections are kept flat: a heading's level is dropped, so a subsection's blocks belong to it
// alone and not to the section above it.
struct Section {
    std::string title;
    std::vector<Block> blocks;
};

std::string trim(const std::string &s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) {
        --end;
    }
    return s.substr(begin, end - begin);
}

// A final line end adds no empty line, and a CR before the LF is dropped, so text with either kind
// of line end parses alike.
std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// compare cuts its range at the end of s, so a string shorter than the prefix is simply unequal.
bool starts_with(const std::string &s, const std::string &prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// A list item's marker ("-" or "1."), and where its text starts; npos for no item.
size_t item_start(const std::string &line, std::string &marker) {
    if (starts_with(line, "- ") || starts_with(line, "* ")) {
        marker = "-";
        return 2;
    }
    size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
        ++i;
    }
    // For "12. Run it" the digits end at i = 2, the marker is "12." and the text starts at 4. The
    // blank after the dot is required, so "1.5 MB" is no item.
    if (i > 0 && i + 1 < line.size() && line[i] == '.' && line[i + 1] == ' ') {
        marker = line.substr(0, i + 1);
        return i + 2;
    }
    return std::string::npos;
}

// Each pass picks the block kind from the start of line i and moves i past the whole block. Every
// branch has to advance i, or the loop would not end.
std::vector<Section> parse_readme(const std::string &readme) {
    // The first section has no title and takes whatever stands before the first heading.
    std::vector<Section> sections(1);
    const std::vector<std::string> lines = split_lines(readme);
    for (size_t i = 0; i < lines.size();) {
        const std::string &line = lines[i];
        std::string marker;
        // Fences are tested first, so that lines starting with # or | inside a code block stay
        // code. A block without a closing fence runs to the end of the text.
        if (starts_with(line, "```")) {
            Block code{Block::CODE, {}, {}};
            for (++i; i < lines.size() && !starts_with(lines[i], "```"); ++i) {
                code.lines.push_back(lines[i]);
            }
            ++i;
            sections.back().blocks.push_back(code);
        } else if (starts_with(line, "#")) {
            Section section;
            section.title = trim(line.substr(line.find_first_not_of('#')));
            sections.push_back(section);
            ++i;
        } else if (trim(line).empty() || starts_with(line, "<!--")) {
            ++i;
        } else if (starts_with(line, "|")) {
            Block table{Block::TABLE, {}, {}};
            for (; i < lines.size() && starts_with(lines[i], "|"); ++i) {
                table.lines.push_back(lines[i]);
            }
            sections.back().blocks.push_back(table);
        } else if (item_start(line, marker) != std::string::npos) {
            Block list{Block::LIST, {}, {}};
            // The list goes on while the next line is an item. A blank line ends it, and items
            // after that make a new LIST block.
            while (i < lines.size()) {
                const size_t start = item_start(lines[i], marker);
                if (start == std::string::npos) {
                    break;
                }
                std::string text = lines[i].substr(start);
                // Indented lines are joined to the item above them, so a nested item becomes part
                // of its parent's text.
                for (++i; i < lines.size() && starts_with(lines[i], " ") && !trim(lines[i]).empty();
                     ++i) {
                    text += " " + trim(lines[i]);
                }
                list.items.emplace_back(marker, text);
            }
            sections.back().blocks.push_back(list);
        } else {
            Block paragraph{Block::PARAGRAPH, {}, {}};
            std::string ignored;
            // The first line has already failed all these tests in the branches above, so at least
            // one line is taken.
            for (; i < lines.size() && !trim(lines[i]).empty() && !starts_with(lines[i], "```") &&
                   !starts_with(lines[i], "#") && !starts_with(lines[i], "|") &&
                   item_start(lines[i], ignored) == std::string::npos;
                 ++i) {
                paragraph.lines.push_back(trim(lines[i]));
            }
            sections.back().blocks.push_back(paragraph);
        }
    }
    return sections;
}

std::string join(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

// Starts after the leading bar and ends a cell at each further one, so text after the last bar is
// dropped. An escaped bar stays in its cell: |a\|b|c| gives "a|b" and "c".
std::vector<std::string> table_cells(const std::string &row) {
    std::vector<std::string> cells;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (row[i] == '|') {
            cells.push_back(trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return cells;
}

// Recognises the row between header and body, such as |---|:-:|. One empty cell or any other
// character makes it an ordinary row.
bool is_rule_row(const std::vector<std::string> &cells) {
    for (const std::string &cell : cells) {
        if (cell.empty() || cell.find_first_not_of("-:") != std::string::npos) {
            return false;
        }
    }
    return !cells.empty();
}

// Words of text, filled into lines of at most width bytes.
bool wrap(const std::string &text, size_t width, std::vector<std::string> &lines,
          std::string &error) {
    // Reading word by word folds a run of blanks into one, and text without words adds no line.
    // Finished lines are appended to what the caller's vector already holds.
    std::istringstream in(text);
    std::string word;
    std::string line;
    while (in >> word) {
        if (word.size() > width) {
            error = "the word \"" + word + "\" is wider than " + std::to_string(width);
            return false;
        }
        // With width 10, "one two three" gives "one two" and "three", since putting all on one
        // line would need 7 + 1 + 5 = 13 bytes.
        if (line.empty()) {
            line = word;
        } else if (line.size() + 1 + word.size() <= width) {
            line += " " + word;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return true;
}

// Gives emit_table the least width a column can have, as wrap does not split words.
size_t longest_word(const std::string &text) {
    std::istringstream in(text);
    std::string word;
    size_t longest = 0;
    while (in >> word) {
        longest = std::max(longest, word.size());
    }
    return longest;
}

// Holds the state of one run: directives read sections_, finished lines go to out_ in order, and a
// failing method leaves its reason in error_ for make to report. Nothing resets renames_ or out_,
// so an object serves one call of make.
class Maker {
  public:
    Maker(const std::string &readme, std::string version)
        : sections_(parse_readme(readme)), version_(std::move(version)) {}

    bool make(const std::string &manual_template, std::string &manual, std::string &error);

  private:
    bool line(const std::string &template_line);
    bool directive(const std::string &name, const std::vector<std::string> &args);
    bool end_paragraph();
    bool text(const std::string &markdown, std::string &cp437);
    bool emit_paragraph(const std::string &markdown, const std::string &first = "",
                        const std::string &rest = "");
    bool emit_table(const Block &table);
    bool emit_code(const Block &code);
    // The pointers that section and block return point into sections_, which must stay unchanged
    // while they are in use.
    const Section *section(const std::string &title);
    const Block *block(const Section &section, Block::Kind kind, size_t n);

    std::vector<Section> sections_;
    std::string version_;
    // Pairs of word and new name in template order. Text converted before a pair is added keeps
    // the old word.
    std::vector<std::pair<std::string, std::string>> renames_;
    // Template lines of the paragraph still being gathered, not yet converted or wrapped.
    std::vector<std::string> prose_;
    // Finished lines in code page 437 without line ends; an empty string is a blank line.
    std::vector<std::string> out_;
    std::string error_;
};

// The title must match exactly, Markdown marks included, and the first of several equal titles is
// taken.
const Section *Maker::section(const std::string &title) {
    for (const Section &s : sections_) {
        if (s.title == title) {
            return &s;
        }
    }
    error_ = "the README has no section \"" + title + "\"";
    return nullptr;
}

// n counts from 1 among blocks of the wanted kind: && raises seen only after the kind has matched.
const Block *Maker::block(const Section &s, Block::Kind kind, size_t n) {
    size_t seen = 0;
    for (const Block &b : s.blocks) {
        if (b.kind == kind && ++seen == n) {
            return &b;
        }
    }
    static const char *const names[] = {"paragraph", "table", "list", "code block"};
    error_ =
        "the README's section \"" + s.title + "\" has no " + names[kind] + " " + std::to_string(n);
    return nullptr;
}

// The order matters: marks are removed before words are matched, and the version goes in after the
// renames, so they cannot alter it. Conversion comes last because the steps before it work on
// UTF-8.
bool Maker::text(const std::string &markdown, std::string &cp437) {
    std::string plain = dosdoc_plain(markdown);
    // Renames run one after another over the whole text, so a later one also sees the names put in
    // by earlier ones.
    for (const auto &rename : renames_) {
        std::string renamed;
        for (size_t i = 0; i < plain.size();) {
            // With fxsim renamed to FXSIM.COM, "Run fxsim." changes, since a dot may follow the
            // word, while "tools/fxsim" and "fxsim_2" stay as they are. The neighbours are looked
            // up in plain, so a replacement just made does not affect the next match.
            const bool word_start =
                i == 0 || !(std::isalnum(static_cast<unsigned char>(plain[i - 1])) ||
                            plain[i - 1] == '_' || plain[i - 1] == '/' || plain[i - 1] == '.');
            const size_t end = i + rename.first.size();
            const bool word_end =
                end >= plain.size() || !(std::isalnum(static_cast<unsigned char>(plain[end])) ||
                                         plain[end] == '_' || plain[end] == '/');
            if (word_start && plain.compare(i, rename.first.size(), rename.first) == 0 &&
                word_end) {
                renamed += rename.second;
                i = end;
            } else {
                renamed += plain[i++];
            }
        }
        plain = renamed;
    }
    size_t at;
    while ((at = plain.find("@VERSION@")) != std::string::npos) {
        // 9 is the length of @VERSION@.
        plain.replace(at, 9, version_);
    }
    return dosdoc_cp437(plain, cp437, error_);
}

// Only the length of first is taken off the width, so rest must not be longer than first or later
// lines could pass the limit.
bool Maker::emit_paragraph(const std::string &markdown, const std::string &first,
                           const std::string &rest) {
    std::string cp437;
    std::vector<std::string> lines;
    if (!text(markdown, cp437) ||
        !wrap(cp437, static_cast<size_t>(dosdoc_width) - first.size(), lines, error_)) {
        return false;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        out_.push_back((i == 0 ? first : rest) + lines[i]);
    }
    return true;
}

// Works in passes, because the widths depend on all rows: convert the cells, measure the columns,
// shrink them until the table fits, wrap the cells, then write the lines.
bool Maker::emit_table(const Block &table) {
    const size_t indent = 2;
    const size_t gap = 2;
    std::vector<std::vector<std::string>> rows;
    for (const std::string &row : table.lines) {
        std::vector<std::string> cells = table_cells(row);
        // The README's own rule row is left out; a new one is drawn under the first row once the
        // widths are known.
        if (is_rule_row(cells)) {
            continue;
        }
        for (std::string &cell : cells) {
            std::string cp437;
            if (!text(cell, cp437)) {
                return false;
            }
            cell = cp437;
        }
        // The code below indexes each row by the first row's cell count, so a row of another
        // length must stop here.
        if (!rows.empty() && cells.size() != rows[0].size()) {
            error_ = "a table row has " + std::to_string(cells.size()) + " cells, not " +
                     std::to_string(rows[0].size()) + ": " + row;
            return false;
        }
        rows.push_back(cells);
    }
    if (rows.empty()) {
        error_ = "an empty table";
        return false;
    }
    const size_t columns = rows[0].size();
    std::vector<size_t> width(columns, 0);
    std::vector<size_t> narrowest(columns, 1);
    for (const auto &row : rows) {
        for (size_t c = 0; c < columns; ++c) {
            width[c] = std::max(width[c], row[c].size());
            narrowest[c] = std::max(narrowest[c], longest_word(row[c]));
        }
    }
    // Three columns leave 79 - 2 - 2 * 2 = 73 bytes for the cells.
    const size_t room = static_cast<size_t>(dosdoc_width) - indent - gap * (columns - 1);
    // Each pass takes one byte off the widest column that is still wider than its longest word,
    // the leftmost on a tie. With room for 75, widths of 20 and 70 end as 20 and 55 if the second
    // column's words allow it. When widest stays at columns, nothing can shrink any more.
    for (;;) {
        size_t total = 0;
        size_t widest = columns;
        for (size_t c = 0; c < columns; ++c) {
            total += width[c];
            if (width[c] > narrowest[c] && (widest == columns || width[c] > width[widest])) {
                widest = c;
            }
        }
        if (total <= room) {
            break;
        }
        if (widest == columns) {
            error_ = "a table too wide for " + std::to_string(dosdoc_width) + " columns";
            return false;
        }
        --width[widest];
    }

    std::vector<std::vector<std::vector<std::string>>> wrapped;
    bool any_wraps = false;
    for (const auto &row : rows) {
        std::vector<std::vector<std::string>> cells;
        for (size_t c = 0; c < columns; ++c) {
            std::vector<std::string> lines;
            // The shrinking stopped at each column's longest word, so every word fits its width
            // here.
            if (!wrap(row[c], width[c], lines, error_)) {
                return false;
            }
            any_wraps = any_wraps || lines.size() > 1;
            cells.push_back(lines);
        }
        wrapped.push_back(cells);
    }
    // out_ already holds code page 437, so the rule is written as its byte, one for each column of
    // width.
    const std::string rule_char = "\xC4"; // ─
    for (size_t r = 0; r < wrapped.size(); ++r) {
        size_t height = 1;
        for (const auto &cell : wrapped[r]) {
            height = std::max(height, cell.size());
        }
        // A row is as high as its tallest cell. A cell with fewer lines gives blanks below its
        // text, which keeps the cells to its right in place.
        for (size_t l = 0; l < height; ++l) {
            std::string line(indent, ' ');
            for (size_t c = 0; c < columns; ++c) {
                std::string part = l < wrapped[r][c].size() ? wrapped[r][c][l] : "";
                if (c + 1 < columns) {
                    part.resize(width[c] + gap, ' ');
                }
                line += part;
            }
            // Padding in front of an empty last cell would leave blanks at the end of the line, so
            // they are cut.
            out_.push_back(trim(line).empty() ? ""
                                              : line.substr(0, line.find_last_not_of(' ') + 1));
        }
        if (r == 0) {
            std::string line(indent, ' ');
            for (size_t c = 0; c < columns; ++c) {
                for (size_t k = 0; k < width[c]; ++k) {
                    line += rule_char;
                }
                if (c + 1 < columns) {
                    line += std::string(gap, ' ');
                }
            }
            out_.push_back(line);
        } else if (any_wraps && r + 1 < wrapped.size()) {
            // Once any cell wraps, a blank line parts the body rows, because a second line could
            // otherwise pass for a new row. None follows the last row.
            out_.emplace_back();
        }
    }
    return true;
}

// Goes round text, so backticks, asterisks and backslashes stay, and neither renames nor @VERSION@
// apply. Nothing is wrapped: with the indent of 4, a line over 75 bytes fails the width check in
// make.
bool Maker::emit_code(const Block &code) {
    for (const std::string &line : code.lines) {
        std::string cp437;
        if (!dosdoc_cp437(line, cp437, error_)) {
            return false;
        }
        out_.push_back(cp437.empty() ? "" : "    " + cp437);
    }
    return true;
}

// Must run before anything that is not prose is written, so that the gathered text comes out ahead
// of it. With nothing gathered it succeeds and writes nothing.
bool Maker::end_paragraph() {
    if (prose_.empty()) {
        return true;
    }
    const std::string paragraph = join(prose_);
    prose_.clear();
    return emit_paragraph(paragraph);
}

// args[0] is the section for every directive, and it is looked up before the name is checked. An
// unknown name is therefore reported only if its section exists.
bool Maker::directive(const std::string &name, const std::vector<std::string> &args) {
    // Takes digits alone and refuses 0. The message counts arguments from 1, so number(1, n)
    // complains about argument 2.
    auto number = [&](size_t i, size_t &n) {
        if (i >= args.size() || args[i].empty() ||
            args[i].find_first_not_of("0123456789") != std::string::npos ||
            std::stoul(args[i]) == 0) {
            error_ = "@" + name + " wants a number from 1 as argument " + std::to_string(i + 1);
            return false;
        }
        n = std::stoul(args[i]);
        return true;
    };
    if (args.empty() || args[0].empty()) {
        error_ = "@" + name + " names no README section";
        return false;
    }
    const Section *s = section(args[0]);
    if (!s) {
        return false;
    }
    if (name == "paragraph") {
        size_t n = 0;
        // Stays 0 when no third argument is given, which means the whole paragraph.
        size_t sentences = 0;
        if (!number(1, n) || (args.size() > 2 && !number(2, sentences))) {
            return false;
        }
        const Block *b = block(*s, Block::PARAGRAPH, n);
        if (!b) {
            return false;
        }
        std::string paragraph = join(b->lines);
        if (sentences > 0) {
            size_t end = 0;
            // A sentence ends at a dot and blank followed by a capital or a backtick. In "Use it.
            // See e.g. the list. Done." two sentences end at 7 and 26: the dot of "e.g." is passed
            // over because a small letter follows. A third takes the rest, and a fourth is an
            // error.
            for (size_t k = 0; k < sentences; ++k) {
                size_t at = end;
                do {
                    at = paragraph.find(". ", at + 1);
                } while (at != std::string::npos && at + 2 < paragraph.size() &&
                         !std::isupper(static_cast<unsigned char>(paragraph[at + 2])) &&
                         paragraph[at + 2] != '`');
                if (at == std::string::npos && end < paragraph.size()) {
                    end = paragraph.size(); // the paragraph's last sentence
                } else if (at == std::string::npos) {
                    error_ = "@paragraph " + args[0] + ": the paragraph has fewer sentences";
                    return false;
                } else {
                    end = at + 1;
                }
            }
            paragraph = paragraph.substr(0, end);
        }
        return emit_paragraph(paragraph);
    }
    if (name == "after-table") {
        bool after = false;
        bool any = false;
        // Takes the run of paragraphs right behind the first table and stops at the first block of
        // another kind, with a blank line between paragraphs.
        for (const Block &b : s->blocks) {
            if (after && b.kind != Block::PARAGRAPH) {
                break;
            }
            if (after) {
                if (any) {
                    out_.emplace_back();
                }
                if (!emit_paragraph(join(b.lines))) {
                    return false;
                }
                any = true;
            }
            // Set at the end of the pass, so that the table itself is not taken for a paragraph.
            after = after || b.kind == Block::TABLE;
        }
        if (!any) {
            error_ = "the README's section \"" + args[0] + "\" has no paragraph after its table";
        }
        return any;
    }
    if (name == "table") {
        const Block *b = block(*s, Block::TABLE, 1);
        return b && emit_table(*b);
    }
    if (name == "list") {
        const Block *b = block(*s, Block::LIST, 1);
        if (!b) {
            return false;
        }
        for (const auto &item : b->items) {
            // Later lines are indented by the marker's width, so after "1. " they start three
            // blanks in, under the item's text.
            const std::string first = item.first + " ";
            if (!emit_paragraph(item.second, first, std::string(first.size(), ' '))) {
                return false;
            }
        }
        return true;
    }
    if (name == "item") {
        const Block *b = block(*s, Block::LIST, 1);
        if (!b || args.size() < 2 || args[1].empty()) {
            // Without a list, block has already set the reason, which is kept.
            error_ = b ? "@item " + args[0] + " wants the item's first words" : error_;
            return false;
        }
        for (const auto &item : b->items) {
            // Compared without Markdown marks but before renames, so the template gives the
            // README's own wording. The item is written as a paragraph, without its marker.
            if (starts_with(dosdoc_plain(item.second), args[1])) {
                return emit_paragraph(item.second);
            }
        }
        error_ =
            "the list of the README's section \"" + args[0] + "\" has no item \"" + args[1] + "\"";
        return false;
    }
    if (name == "code") {
        size_t n = 0;
        if (!number(1, n)) {
            return false;
        }
        const Block *b = block(*s, Block::CODE, n);
        return b && emit_code(*b);
    }
    error_ = "no such directive: @" + name;
    return false;
}

bool Maker::line(const std::string &template_line) {
    // Returns before end_paragraph, so a comment between two prose lines does not split their
    // paragraph.
    if (starts_with(template_line, "@#")) {
        return true;
    }
    if (trim(template_line).empty()) {
        if (!end_paragraph()) {
            return false;
        }
        // Several blank lines in a row give one, and none is put at the top, so a template may
        // have blank lines around directives that write nothing.
        if (!out_.empty() && !out_.back().empty()) {
            out_.emplace_back();
        }
        return true;
    }
    // All that is not prose ends the paragraph first. For @rename this also means that prose above
    // it is converted with the old names.
    if (starts_with(template_line, "@") || starts_with(template_line, "# ") ||
        starts_with(template_line, "  ")) {
        if (!end_paragraph()) {
            return false;
        }
    }
    if (starts_with(template_line, "# ")) {
        std::string title;
        if (!text(trim(template_line.substr(2)), title)) {
            return false;
        }
        // Capitals come after text, so renames and @VERSION@ are matched as the template spells
        // them. The rule then has one byte for each byte of the converted title.
        for (char &c : title) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out_.push_back(title);
        std::string rule;
        for (size_t k = 0; k < title.size(); ++k) {
            rule += "\xC4";
        }
        out_.push_back(rule);
        return true;
    }
    if (starts_with(template_line, "  ")) {
        std::string kept;
        // Kept lines are still converted, so a rename can lengthen one and shift what is aligned
        // behind it.
        if (!text(template_line, kept)) {
            return false;
        }
        out_.push_back(kept);
        return true;
    }
    if (starts_with(template_line, "@")) {
        // "@code Usage | 2" gives the name "code" and the arguments "Usage" and "2". Without a
        // blank the rest is empty, and so is the argument list.
        const size_t space = template_line.find(' ');
        const std::string name =
            template_line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
        const std::string rest = space == std::string::npos ? "" : template_line.substr(space + 1);
        if (name == "rename") {
            std::istringstream in(rest);
            std::string from;
            std::string to;
            if (!(in >> from >> to)) {
                error_ = "@rename wants a word and its new name";
                return false;
            }
            renames_.emplace_back(from, to);
            return true;
        }
        std::vector<std::string> args;
        std::string arg;
        std::istringstream in(rest);
        while (std::getline(in, arg, '|')) {
            args.push_back(trim(arg));
        }
        return directive(name, args);
    }
    prose_.push_back(trim(template_line));
    return true;
}

// Line numbers in messages count from 1. Text gathered at the template's end has no blank line to
// end it, so end_paragraph is called once more.
bool Maker::make(const std::string &manual_template, std::string &manual, std::string &error) {
    const std::vector<std::string> lines = split_lines(manual_template);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!line(lines[i])) {
            error = "template line " + std::to_string(i + 1) + ": " + error_;
            return false;
        }
    }
    if (!end_paragraph()) {
        error = "at the template's end: " + error_;
        return false;
    }
    while (!out_.empty() && out_.back().empty()) {
        out_.pop_back();
    }
    manual.clear();
    for (size_t i = 0; i < out_.size(); ++i) {
        // Headings, kept lines and code are not wrapped, so their width is checked only here. On
        // this failure manual holds the lines before the wide one.
        if (out_[i].size() > static_cast<size_t>(dosdoc_width)) {
            error = "manual line " + std::to_string(i + 1) + " is " +
                    std::to_string(out_[i].size()) + " columns wide: " + out_[i];
            return false;
        }
        manual += out_[i] + "\r\n";
    }
    return true;
}

} // namespace

// One pass from left to right. A code span is copied whole, so asterisks and backslashes inside it
// stay; a backtick without a partner is dropped.
std::string dosdoc_plain(const std::string &markdown) {
    std::string plain;
    for (size_t i = 0; i < markdown.size(); ++i) {
        const char c = markdown[i];
        if (c == '`') {
            // A code span of several words (a message the program prints) keeps quotes.
            const size_t end = markdown.find('`', i + 1);
            if (end != std::string::npos) {
                const std::string code = markdown.substr(i + 1, end - i - 1);
                plain += code.find(' ') != std::string::npos ? "\"" + code + "\"" : code;
                i = end;
            }
            continue;
        }
        // Only a pair of asterisks is removed; a single one stays in the text.
        if (c == '*' && i + 1 < markdown.size() && markdown[i + 1] == '*') {
            ++i;
            continue;
        }
        // A backslash goes only before punctuation: "\*" becomes "*", while "C:\DOS" keeps its
        // backslash because a letter follows.
        if (c == '\\' && i + 1 < markdown.size() &&
            std::ispunct(static_cast<unsigned char>(markdown[i + 1]))) {
            plain += markdown[++i];
            continue;
        }
        plain += c;
    }
    return plain;
}

// The output is cleared before the input is read, so the two must be different strings. On failure
// it holds what was converted up to that point. One character can become three bytes, as … does,
// so text has to be converted before it is wrapped.
bool dosdoc_cp437(const std::string &utf8, std::string &cp437, std::string &error) {
    static const std::pair<uint32_t, const char *> look_alikes[] = {
        {0x2014, "-"},  {0x2013, "-"},  {0x00D7, "x"},   {0x2019, "'"},
        {0x201C, "\""}, {0x201D, "\""}, {0x2026, "..."}, {0x00A0, " "},
    };
    cp437.clear();
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        uint32_t c = 0;
        if (!utf8_next(utf8, &at, &c)) {
            error = "broken UTF-8 in: " + utf8;
            return false;
        }
        if (c >= 0x20 && c < 0x7F) {
            cp437 += static_cast<char>(c);
            continue;
        }
        if (c == '\t') {
            error = "a tab in: " + utf8;
            return false;
        }
        const std::string character = utf8.substr(start, at - start);
        bool found = false;
        // Look-alikes go before the code page, so a no-break space becomes a plain blank, at which
        // wrap may break the line.
        for (const auto &look_alike : look_alikes) {
            if (look_alike.first == c) {
                cp437 += look_alike.second;
                found = true;
            }
        }
        const int byte = cp437_from_unicode(c);
        // A result below 0x80 counts as no place, which keeps control characters such as a line
        // feed out of the manual.
        if (!found && byte >= 0x80) {
            cp437 += static_cast<char>(byte);
            found = true;
        }
        if (!found) {
            error = "\"" + character + "\" has no place in code page 437: " + utf8;
            return false;
        }
    }
    return true;
}

// A new Maker for each call, so renames and output lines do not carry over.
bool dosdoc_make(const std::string &readme, const std::string &manual_template,
                 const std::string &version, std::string &manual, std::string &error) {
    Maker maker(readme, version);
    return maker.make(manual_template, manual, error);
}
