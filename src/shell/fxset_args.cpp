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

const char levels[] = "-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12";

// FXSET.COM's switches after their '/' or '-', in either case, in the order of
// FxsetChoice.
const char *const dos_switches[] = {"c", "r", "b", "t", "fr", "fc"};

// The choice a switch names: "/c", "-C".
FxsetChoice choice_of(const char *word) {
    if (word[0] == '/' || word[0] == '-') {
        for (uint8_t c = CHOOSE_CHORUS; c < NO_CHOICE; ++c) {
            if (same_word(word + 1, dos_switches[c])) {
                return static_cast<FxsetChoice>(c);
            }
        }
    }
    return NO_CHOICE;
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

// A send level: decimal digits for 0 to 255; FXSET_NO_SEND for any other text.
uint16_t send_named(const char *text) {
    uint16_t level = 0;
    do {
        if (*text < '0' || *text > '9') {
            return FXSET_NO_SEND;
        }
        level = static_cast<uint16_t>(level * 10 + (*text - '0'));
        if (level > 255) {
            return FXSET_NO_SEND;
        }
    } while (*++text != '\0');
    return level;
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

// What each choice takes, with its article, in the order of FxsetChoice.
struct ChoiceThing {
    const char *article;
    const char *name;
};
const ChoiceThing choice_things[] = {
    {"a ", "chorus type"},  {"a ", "reverb type"},      {"a ", "bass level"},
    {"a ", "treble level"}, {"an ", "FM reverb level"}, {"an ", "FM chorus level"},
};

} // namespace

void fxset_args_clear(FxsetArgs *args) {
    *args = FxsetArgs{nullptr,       FX_TYPE_CUSTOM, FX_TYPE_CUSTOM, FX_EQ_NO_LEVEL, FX_EQ_NO_LEVEL,
                      FXSET_NO_SEND, FXSET_NO_SEND,  false,          false,          false};
}

bool fxset_choose(FxsetArgs *args, const FxsetSwitch &given, FxsetArgsError *error) {
    const FxsetChoice choice = given.choice;
    const char *const word = given.word;
    const char *const value = given.value;
    uint8_t *const slots[] = {&args->chorus, &args->reverb, &args->bass, &args->treble};
    uint16_t *const sends[] = {&args->fm_reverb, &args->fm_chorus};
    const bool send = choice >= CHOOSE_FM_REVERB;
    const bool level = choice == CHOOSE_BASS || choice == CHOOSE_TREBLE;
    const unsigned none = send    ? unsigned{FXSET_NO_SEND}
                          : level ? unsigned{FX_EQ_NO_LEVEL}
                                  : unsigned{FX_TYPE_CUSTOM};
    const ChoiceThing &thing = choice_things[choice];
    if ((send ? *sends[choice - CHOOSE_FM_REVERB] : *slots[choice]) != none) {
        const char *const pieces[] = {word, ": the ", thing.name, " is given twice", nullptr};
        return fail(error, pieces);
    }
    if (value == nullptr) {
        const char *const pieces[] = {word, " needs ", thing.article, thing.name, nullptr};
        return fail(error, pieces);
    }
    unsigned chosen;
    if (send) {
        chosen = send_named(value);
    } else if (level) {
        chosen = fx_eq_level_named(value);
    } else {
        chosen = type_named(value, choice == CHOOSE_CHORUS ? fx_chorus_name : fx_reverb_name);
    }
    if (chosen == none) {
        const char *const hint = send ? "0 to 255" : level ? levels : "1 to 8 or a name";
        const char *const pieces[] = {"not ", thing.article, thing.name, ": \"", value,
                                      "\" (", hint,          ")",        nullptr};
        return fail(error, pieces);
    }
    if (send) {
        *sends[choice - CHOOSE_FM_REVERB] = static_cast<uint16_t>(chosen);
    } else {
        *slots[choice] = static_cast<uint8_t>(chosen);
    }
    return true;
}

bool fxset_take_file(FxsetArgs *args, const char *word, FxsetArgsError *error) {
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
    return true;
}

bool fxset_parse_args(int count, const char *const *words, FxsetArgs *args, FxsetArgsError *error) {
    fxset_args_clear(args);
    for (int i = 0; i < count; ++i) {
        const char *word = words[i];
        if (word[0] != '-' && word[0] != '/') {
            if (!fxset_take_file(args, word, error)) {
                return false;
            }
            continue;
        }
        if (same_word(word, "/?")) {
            args->help = true;
            continue;
        }
        const FxsetChoice choice = choice_of(word);
        if (choice == NO_CHOICE) {
            const char *const pieces[] = {"unknown option \"", word, "\" (see /?)", nullptr};
            return fail(error, pieces);
        }
        const FxsetSwitch given = {choice, word, i + 1 < count ? words[i + 1] : nullptr};
        if (!fxset_choose(args, given, error)) {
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
