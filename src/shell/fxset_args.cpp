// FXSET's arguments, parsed into a record before anything else runs.
#include "shell/fxset_args.h"

#include "console/format.h"
#include "fx/fx_types.h"

namespace {

// Changes ASCII letters alone; other bytes come back as they are, whatever the locale.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Equal but for case.
bool same_word(const char *a, const char *b) {
    // The end of b needs no test here: its NUL differs from the non-NUL character in a, which
    // stops the loop.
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
        // Blanks are skipped before this test, so trailing ones don't count either: "Hall 2 "
        // equals "hall2". When one text ends first, the result is false.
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

uint8_t type_named(const char *text, FxGroup group) {
    if (text[0] >= '1' && text[0] <= '8' && text[1] == '\0') {
        return static_cast<uint8_t>(text[0] - '0');
    }
    for (uint8_t type = 1; type <= FX_CHORUS_TYPES; ++type) {
        if (same_name(text, fx_group_type_name(group, type))) {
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

// Refuses the arguments with the form, over the texts already in the error. False, for
// the caller to return.
bool fail(FxsetArgsError *error, const char *form) {
    error->form = form;
    return false;
}

// What each choice takes, in the order of FxsetChoice: its name with its article, the
// values it takes for a refusal, and what the record holds while it is not given.
struct Choice {
    const char *article;
    const char *name;
    const char *values;
    uint16_t none;
};
const char types[] = "1 to 8 or a name";
const char sends[] = "0 to 255";
const Choice choices[] = {
    {"a ", "chorus type", types, FX_TYPE_CUSTOM},
    {"a ", "reverb type", types, FX_TYPE_CUSTOM},
    {"a ", "bass level", levels, FX_EQ_NO_LEVEL},
    {"a ", "treble level", levels, FX_EQ_NO_LEVEL},
    {"an ", "FM reverb level", sends, FXSET_NO_SEND},
    {"an ", "FM chorus level", sends, FXSET_NO_SEND},
};

// What the value names for the choice, or the choice's none.
uint16_t chosen_value(FxsetChoice choice, const char *value) {
    if (choice <= CHOOSE_REVERB) {
        return type_named(value, choice == CHOOSE_CHORUS ? FX_CHORUS : FX_REVERB);
    }
    if (choice <= CHOOSE_TREBLE) {
        return fx_eq_level_named(value);
    }
    return send_named(value);
}

// What the record holds for the choice.
uint16_t held(const FxsetArgs &args, FxsetChoice choice) {
    switch (choice) {
    case CHOOSE_CHORUS:
        return args.chorus;
    case CHOOSE_REVERB:
        return args.reverb;
    case CHOOSE_BASS:
        return args.bass;
    case CHOOSE_TREBLE:
        return args.treble;
    case CHOOSE_FM_REVERB:
        return args.fm_reverb;
    default:
        return args.fm_chorus;
    }
}

// Keeps the choice's value in the record: a type or level in a byte, a send in a word.
void keep(FxsetArgs *args, FxsetChoice choice, uint16_t value) {
    switch (choice) {
    case CHOOSE_CHORUS:
        args->chorus = static_cast<uint8_t>(value);
        break;
    case CHOOSE_REVERB:
        args->reverb = static_cast<uint8_t>(value);
        break;
    case CHOOSE_BASS:
        args->bass = static_cast<uint8_t>(value);
        break;
    case CHOOSE_TREBLE:
        args->treble = static_cast<uint8_t>(value);
        break;
    case CHOOSE_FM_REVERB:
        args->fm_reverb = value;
        break;
    default:
        args->fm_chorus = value;
        break;
    }
}

} // namespace

void fxset_args_clear(FxsetArgs *args) {
    *args = FxsetArgs{};
    for (uint8_t choice = CHOOSE_CHORUS; choice < NO_CHOICE; ++choice) {
        keep(args, static_cast<FxsetChoice>(choice), choices[choice].none);
    }
}

bool fxset_types_given(const FxsetArgs &args) {
    return args.chorus != FX_TYPE_CUSTOM || args.reverb != FX_TYPE_CUSTOM ||
           args.bass != FX_EQ_NO_LEVEL || args.treble != FX_EQ_NO_LEVEL;
}

bool fxset_sends_given(const FxsetArgs &args) {
    return args.fm_reverb != FXSET_NO_SEND || args.fm_chorus != FXSET_NO_SEND;
}

bool fxset_only_shows(const FxsetArgs &args) {
    return args.file == nullptr && !fxset_types_given(args) && !fxset_sends_given(args);
}

bool fxset_choose(FxsetArgs *args, const FxsetSwitch &given, FxsetArgsError *error) {
    const Choice &choice = choices[given.choice];
    // The texts the refusals' forms name. The switch is one of the spellings taken, so it
    // goes as it stands; the value is the user's.
    *error = {nullptr, {given.word, given.value, choice.article, choice.name, choice.values}};
    if (held(*args, given.choice) != choice.none) {
        return fail(error, "%1: the %4 is given twice");
    }
    if (given.value == nullptr) {
        return fail(error, "%1 needs %3%4");
    }
    const uint16_t chosen = chosen_value(given.choice, given.value);
    if (chosen == choice.none) {
        return fail(error, "not %3%4: '%2' (%5)");
    }
    keep(args, given.choice, chosen);
    return true;
}

bool fxset_take_file(FxsetArgs *args, const char *word, FxsetArgsError *error) {
    *error = {nullptr, {args->file, word}};
    if (word[0] == '\0') {
        return fail(error, "an empty file name");
    }
    if (args->file != nullptr) {
        return fail(error, "one settings file only, not '%1' and '%2'");
    }
    args->file = word;
    return true;
}

bool fxset_parse_args(const FxsetTail &tail, FxsetArgs *args, FxsetArgsError *error) {
    const int count = tail.count;
    const char *const *words = tail.words;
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
            *error = {nullptr, {word}};
            return fail(error, "unknown option '%1' (see /?)");
        }
        const FxsetSwitch given = {choice, word, i + 1 < count ? words[i + 1] : nullptr};
        if (!fxset_choose(args, given, error)) {
            return false;
        }
        ++i;
    }
    return true;
}

void fxset_args_error_write(const FormatOut &out, const FxsetArgsError &error, FormatQuote quote) {
    format_form(out, error.form, {error.texts, quote, 0, 0});
}
