// The one way the host programs read their command lines: each program lists its
// options as rows of a table, and the same table gives its --help. A row names the
// option's spellings, the value it takes and what it does; adding an option is adding a
// row.
#pragma once
#include <stddef.h>

#include <string>
#include <vector>

struct OptionRow {
    const char *names; // the spellings --help lists, ", " between them: "-c, --chorus"
    const char *also;  // spellings taken but not listed, blank between ("-h", "/?"), or nullptr
    const char *value; // how --help names the value ("FILE"); nullptr for a flag
    const char *about; // what --help says of it, one line however long; nullptr: not listed
    // Takes the option into record. spelled: the option as the user wrote it (without
    // "=VALUE"); value: its value, nullptr for a flag (or for a value not given, where the
    // rules let the row say what is missing).
    bool (*take)(void *record, const char *spelled, const char *value, std::string *error);
};

// The take of a flag: sets the record's field, a flag given once or more.
template <typename Record, bool Record::*field>
bool option_flag(void *record, const char *, const char *, std::string *) {
    static_cast<Record *>(record)->*field = true;
    return true;
}

// A table's rows and the record they fill.
struct OptionGroup {
    const OptionRow *rows;
    size_t count;
    void *record;
};

template <size_t N> OptionGroup option_group(const OptionRow (&rows)[N], void *record) {
    return {rows, N, record};
}

// How a program reads the words that are no option of its tables.
struct OptionRules {
    bool ignore_case = false;          // options in either case ("--FORCE", "-C")
    bool missing_value_to_row = false; // an option's value not given reaches take as nullptr
    bool double_dash_ends = false;     // after "--" every word is an operand
    bool ignore_unknown = false; // a word that is no option, or a flag given a value, is skipped
    // A word that is no option and does not start with '-' (after "--": any word); nullptr:
    // such a word is refused as an unknown option.
    bool (*operand)(void *record, const char *word, std::string *error) = nullptr;
    void *operand_record = nullptr;
    // How a message quotes a word; nullptr: between single quotes, as it is.
    std::string (*quote)(const std::string &text) = nullptr;
    const char *hint = ""; // after the parser's own refusals
    // A flag after which the words are another program's: reading stops there, with
    // *rest_start the index of the word after it (count when none follows).
    const char *ends_options = nullptr;
    int *rest_start = nullptr;
};

// Reads words[0..count) through the groups' rows: "--name VALUE", "--name=VALUE" (for a
// spelling from "--" only), or a flag. False with the reason in error at the first word
// refused.
bool options_read(const std::vector<OptionGroup> &groups, const OptionRules &rules, int count,
                  const char *const *words, std::string *error);

// The listed rows of the groups, one option a line: two blanks, its spellings and value,
// then its text from column (counted from 0), folded at blanks so that no line is wider
// than 80 columns.
std::string options_usage(const std::vector<OptionGroup> &groups, size_t column);

// The widest a line of any program's --help may be.
const size_t OPTIONS_USAGE_WIDTH = 80;
