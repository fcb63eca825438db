/*
 * Matches command-line words against tables of option rows and prints the same rows as help text.
 * For each word options_read splits off an inline value, looks the name up with find and hands
 * both to the row's take. A word with no row goes to the operand function, is skipped or is
 * refused, as the rules say. Refusals made here go through refuse, which adds the hint; a take or
 * operand function that fails gives its own error.
 */
#include "shared/options/option_table.h"

#include <cctype>

namespace {

bool same(const std::string &a, const std::string &b, bool ignore_case) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for unsigned char values and EOF, so a plain negative char must
        // not reach it.
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (ignore_case ? std::tolower(x) != std::tolower(y) : x != y) {
            return false;
        }
    }
    return true;
}

// True when name is one of the spellings in list (separated by commas and blanks).
bool spelled_in(const char *list, const std::string &name, bool ignore_case) {
    if (list == nullptr) {
        return false;
    }
    const std::string text = list;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(", ", at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        // The comma and the blank each end a piece, so ", " leaves an empty piece between them,
        // which stop > at skips. "-c, --chorus" gives "-c", an empty piece, then "--chorus".
        if (stop > at && same(text.substr(at, stop - at), name, ignore_case)) {
            return true;
        }
        at = stop + 1;
    }
    return false;
}

struct Found {
    const OptionRow *row;
    void *record;
};

// The first match wins, in the order of the groups and then of their rows. The record comes back
// with the row, because take must get the record of its own group.
Found find(const std::vector<OptionGroup> &groups, const std::string &name, bool ignore_case) {
    for (const OptionGroup &group : groups) {
        for (size_t i = 0; i < group.count; ++i) {
            const OptionRow &row = group.rows[i];
            if (spelled_in(row.names, name, ignore_case) ||
                spelled_in(row.also, name, ignore_case)) {
                return {&row, group.record};
            }
        }
    }
    return {nullptr, nullptr};
}

std::string quoted(const OptionRules &rules, const std::string &text) {
    return rules.quote != nullptr ? rules.quote(text) : "'" + text + "'";
}

// Returns false so that a caller can return its result directly.
bool refuse(const OptionRules &rules, const std::string &reason, std::string *error) {
    *error = reason + rules.hint;
    return false;
}

} // namespace

bool options_read(const std::vector<OptionGroup> &groups, const OptionRules &rules, int count,
                  const char *const *words, std::string *error) {
    bool operands_only = false;
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i];
        // Only the first "--" is dropped; a later one is an operand like any other word.
        if (!operands_only && rules.double_dash_ends && word == "--") {
            operands_only = true;
            continue;
        }
        std::string name = word;
        std::string inline_value;
        // Split at the first '=', so "--name=a=b" has the value "a=b", and "--name=" has an empty
        // value rather than a missing one. A word with a single dash is looked up whole.
        const size_t equals = word.find('=');
        const bool has_inline =
            !operands_only && word.compare(0, 2, "--") == 0 && equals != std::string::npos;
        if (has_inline) {
            name = word.substr(0, equals);
            inline_value = word.substr(equals + 1);
        }
        const Found found =
            operands_only ? Found{nullptr, nullptr} : find(groups, name, rules.ignore_case);
        if (found.row == nullptr) {
            // An empty word has NUL as word[0], so it counts as an operand.
            if (rules.operand != nullptr && (operands_only || word[0] != '-')) {
                // Passes the caller's words[i], not the local copy, which is gone after this turn
                // of the loop.
                if (!rules.operand(rules.operand_record, words[i], error)) {
                    return false;
                }
                continue;
            }
            if (rules.ignore_unknown) {
                continue;
            }
            return refuse(rules, "unknown option " + quoted(rules, word), error);
        }
        const OptionRow &row = *found.row;
        if (row.value == nullptr) {
            if (has_inline) {
                if (rules.ignore_unknown) {
                    continue;
                }
                return refuse(rules, "option " + name + " takes no value: " + quoted(rules, word),
                              error);
            }
            if (!row.take(found.record, name.c_str(), nullptr, error)) {
                return false;
            }
            // Compared with the spelling given, not with the row, so another spelling of the same
            // flag does not stop the reading. The flag's take has already run by now. rest_start
            // must be set whenever ends_options is.
            if (rules.ends_options != nullptr &&
                same(name, rules.ends_options, rules.ignore_case)) {
                *rules.rest_start = i + 1;
                return true;
            }
            continue;
        }
        const char *value = nullptr;
        if (has_inline) {
            // Points into a string that lives for this turn of the loop only: a take that keeps an
            // inline value has to copy it.
            value = inline_value.c_str();
        } else if (i + 1 < count) {
            // The next word is the value whatever it looks like, even with a leading '-', and the
            // loop does not see it again.
            value = words[++i];
        } else if (!rules.missing_value_to_row) {
            return refuse(rules, "option " + name + " needs a value", error);
        }
        if (!row.take(found.record, name.c_str(), value, error)) {
            return false;
        }
    }
    return true;
}

std::string options_usage(const std::vector<OptionGroup> &groups, size_t column) {
    std::string text;
    for (const OptionGroup &group : groups) {
        for (size_t i = 0; i < group.count; ++i) {
            const OptionRow &row = group.rows[i];
            if (row.about == nullptr) {
                continue;
            }
            std::string line = std::string("  ") + row.names;
            if (row.value != nullptr) {
                line += std::string(" ") + row.value;
            }
            // Spellings that reach the text's column put the text on a line of its own.
            if (line.size() + 1 > column) {
                text += line + "\n";
                line.clear();
            }
            // Pads the spellings to the column, or makes a line of blanks when they already have a
            // line of their own.
            line.resize(column, ' ');
            const std::string about = row.about;
            size_t at = 0;
            while (at < about.size()) {
                size_t end = about.size();
                // column must be below the width, so that room is at least 1 and each pass moves
                // on.
                if (column + (end - at) > OPTIONS_USAGE_WIDTH) {
                    // The last blank that leaves the line within the width, if any.
                    const size_t room = OPTIONS_USAGE_WIDTH - column;
                    // A blank exactly at at + room still counts, as it is not printed itself: with
                    // column 30, room is 50 and the line is a full 80 wide. Requiring blank > at
                    // rules out an empty piece. A word longer than room is cut.
                    const size_t blank = about.rfind(' ', at + room);
                    end = blank != std::string::npos && blank > at ? blank : at + room;
                }
                line += about.substr(at, end - at);
                text += line + "\n";
                line.assign(column, ' ');
                at = end;
                // The blanks at a fold are dropped, so the next line starts with a word right at
                // the column.
                while (at < about.size() && about[at] == ' ') {
                    ++at;
                }
            }
        }
    }
    return text;
}
