// FXSET's arguments, parsed into a record before anything else runs.
#include "shell/fxset_args.h"

#include "console/format.h"
#include "fx/fx_types.h"

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Equal but for case.
bool same_word(const char *a, const char *b) {
    while (*a != '\0' && lower(*a) == lower(*b)) {
        ++a;
        ++b;
    }
    return *a == '\0' && *b == '\0';
}

// Equal but for case and blanks.
bool same_name(const char *a, const char *b) {
    for (;;) {
        while (is_blank(*a)) {
            ++a;
        }
        while (is_blank(*b)) {
            ++b;
        }
        if (*a == '\0' || *b == '\0' || lower(*a) != lower(*b)) {
            return *a == '\0' && *b == '\0';
        }
        ++a;
        ++b;
    }
}

enum Choice : uint8_t { ChooseChorus, ChooseReverb, ChooseBass, ChooseTreble, NoChoice };

const char *const choice_words[] = {"chorus", "reverb", "bass", "treble"};

const char levels[] = "-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12";

// The choice a switch names: "/c", "-C", or on Linux "--chorus".
Choice choice_of(const char *word, FxsetDialect dialect) {
    if ((word[0] == '/' || word[0] == '-') && word[1] != '\0' && word[2] == '\0') {
        for (uint8_t c = ChooseChorus; c < NoChoice; ++c) {
            if (lower(word[1]) == choice_words[c][0]) {
                return static_cast<Choice>(c);
            }
        }
    }
    if (dialect == FxsetLinux && word[0] == '-' && word[1] == '-') {
        for (uint8_t c = ChooseChorus; c < NoChoice; ++c) {
            if (same_word(word + 2, choice_words[c])) {
                return static_cast<Choice>(c);
            }
        }
    }
    return NoChoice;
}

static_assert(FX_CHORUS_TYPES == FX_REVERB_TYPES, "one loop looks up both kinds of type");

uint8_t type_named(const char *text, const char *(*name)(uint8_t)) {
    if (text[0] >= '1' && text[0] <= '8' && text[1] == '\0') {
        return static_cast<uint8_t>(text[0] - '0');
    }
    for (uint8_t type = 1; type <= FX_CHORUS_TYPES; ++type) {
        if (same_name(text, name(type))) {
            return type;
        }
    }
    return FX_TYPE_CUSTOM;
}

struct MessageSink {
    char *at;
    char *last;
};

void put(void *context, char c) {
    MessageSink &sink = *static_cast<MessageSink *>(context);
    if (sink.at != sink.last) {
        *sink.at++ = c;
    }
}

// The error's message from its pieces, up to the null that ends them. False, for the
// caller to return.
bool fail(FxsetArgsError *error, const char *const *pieces) {
    MessageSink sink = {error->message, error->message + sizeof error->message - 1};
    const FormatOut out = {put, &sink};
    for (; *pieces != nullptr; ++pieces) {
        format_text(out, *pieces);
    }
    *sink.at = '\0';
    return false;
}

const char *const choice_things[] = {"chorus type", "reverb type", "bass level", "treble level"};

// A switch as given: what it chooses, the switch as the user wrote it (which names it in
// an error), and the type or level after it (null when there is none).
struct Given {
    Choice choice;
    const char *word;
    const char *value;
};

// Takes the type or level of a choice.
bool choose(FxsetArgs *args, const Given &given, FxsetArgsError *error) {
    const Choice choice = given.choice;
    const char *const word = given.word;
    const char *const value = given.value;
    uint8_t *const slots[] = {&args->chorus, &args->reverb, &args->bass, &args->treble};
    uint8_t *slot = slots[choice];
    const bool level = choice == ChooseBass || choice == ChooseTreble;
    const unsigned none = level ? unsigned{FX_EQ_NO_LEVEL} : unsigned{FX_TYPE_CUSTOM};
    if (*slot != none) {
        const char *const pieces[] = {word, ": the ", choice_things[choice], " is given twice",
                                      nullptr};
        return fail(error, pieces);
    }
    if (value == nullptr) {
        const char *const pieces[] = {word, " needs a ", choice_things[choice], nullptr};
        return fail(error, pieces);
    }
    if (level) {
        *slot = fx_eq_level_named(value);
    } else {
        *slot = type_named(value, choice == ChooseChorus ? fx_chorus_name : fx_reverb_name);
    }
    if (*slot == none) {
        const char *const pieces[] = {"not a ", choice_things[choice],
                                      ": \"",   value,
                                      "\" (",   level ? levels : "1 to 8 or a name",
                                      ")",      nullptr};
        return fail(error, pieces);
    }
    return true;
}

} // namespace

bool fxset_parse_args(int count, const char *const *words, FxsetDialect dialect, FxsetArgs *args,
                      FxsetArgsError *error) {
    *args = FxsetArgs{nullptr,        FX_TYPE_CUSTOM, FX_TYPE_CUSTOM, FX_EQ_NO_LEVEL,
                      FX_EQ_NO_LEVEL, false,          false,          false};
    const bool linux_words = dialect == FxsetLinux;
    bool files_only = false;
    for (int i = 0; i < count; ++i) {
        const char *word = words[i];
        // On Linux a word from '/' is a path unless it is one of the short switches.
        const bool is_switch =
            !files_only &&
            (word[0] == '-' || (word[0] == '/' && (!linux_words || same_word(word, "/?") ||
                                                   choice_of(word, dialect) != NoChoice)));
        if (!is_switch) {
            if (word[0] == '\0') {
                const char *const pieces[] = {"an empty file name", nullptr};
                return fail(error, pieces);
            }
            if (args->file != nullptr) {
                const char *const pieces[] = {
                    "one settings file only, not \"", args->file, "\" and \"", word, "\"", nullptr};
                return fail(error, pieces);
            }
            args->file = word;
            continue;
        }
        if (same_word(word, "/?")) {
            args->help = true;
            continue;
        }
        // The long forms, on Linux only; "--chorus=TYPE" carries its value.
        const char *value = i + 1 < count ? words[i + 1] : nullptr;
        bool value_inline = false;
        char name[16];
        if (linux_words && word[0] == '-' && word[1] == '-') {
            if (word[2] == '\0') {
                files_only = true;
                continue;
            }
            size_t length = 0;
            while (word[length] != '\0' && word[length] != '=' && length + 1 < sizeof name) {
                name[length] = word[length];
                ++length;
            }
            name[length] = '\0';
            if (word[length] == '=') {
                value = word + length + 1;
                value_inline = true;
            }
            bool *flag = same_word(name, "--help")      ? &args->help
                         : same_word(name, "--version") ? &args->version
                         : same_word(name, "--force")   ? &args->force
                                                        : nullptr;
            if (flag != nullptr && !value_inline) {
                *flag = true;
                continue;
            }
            const Choice choice = flag == nullptr ? choice_of(name, dialect) : NoChoice;
            if (choice == NoChoice || (word[length] != '=' && word[length] != '\0')) {
                const char *const pieces[] = {"unknown option \"", word, "\" (see --help)",
                                              nullptr};
                return fail(error, pieces);
            }
            if (!choose(args, Given{choice, name, value}, error)) {
                return false;
            }
            i += value_inline ? 0 : 1;
            continue;
        }
        const Choice choice = choice_of(word, dialect);
        if (choice == NoChoice) {
            const char *const pieces[] = {"unknown option \"", word,
                                          linux_words ? "\" (see --help)" : "\" (see /?)", nullptr};
            return fail(error, pieces);
        }
        if (!choose(args, Given{choice, word, value}, error)) {
            return false;
        }
        ++i;
    }
    return true;
}

bool fxset_split_tail(const char *tail, size_t length, FxsetTail *split, FxsetArgsError *error) {
    split->count = 0;
    if (length > FXSET_TAIL_MAX) {
        static_assert(FXSET_TAIL_MAX == 127, "the message's number");
        const char *const pieces[] = {"the command line is longer than 127 characters", nullptr};
        return fail(error, pieces);
    }
    char *out = split->storage;
    bool quoted = false;
    bool in_word = false;
    for (size_t i = 0; i < length && tail[i] != '\r'; ++i) {
        const char c = tail[i];
        if (!quoted && is_blank(c)) {
            if (in_word) {
                *out++ = '\0';
                in_word = false;
            }
            continue;
        }
        if (!in_word) {
            split->words[split->count++] = out;
            in_word = true;
        }
        if (c == '"') {
            quoted = !quoted;
        } else {
            *out++ = c;
        }
    }
    if (in_word) {
        *out = '\0';
    }
    if (quoted) {
        split->count = 0;
        const char *const pieces[] = {"a double quote is not closed", nullptr};
        return fail(error, pieces);
    }
    return true;
}
