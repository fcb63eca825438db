// FXSET's arguments: [FILE] [/C type] [/R type] [/B level] [/T level], as DOS gives them
// in one command tail and as Linux gives them in argv.
#pragma once
#include <stddef.h>
#include <stdint.h>

// DOS: switches /C /R /B /T and /?, also written -c -r -b -t; Linux: those too, and
// --chorus --reverb --bass --treble (the type or level in the next word or after '='),
// --help --version --force, and "--", after which every word is a file. Switches in
// either case. On Linux a word starting with '/' that is no switch is a file.
enum FxsetDialect : uint8_t { FXSET_DOS, FXSET_LINUX };

struct FxsetArgs {
    const char *file; // the settings file to apply, or null for none
    uint8_t chorus;   // type 1..8, or FX_TYPE_CUSTOM when not given
    uint8_t reverb;
    uint8_t bass; // level 0..11, or FX_EQ_NO_LEVEL when not given
    uint8_t treble;
    bool help;
    bool version;
    bool force;
};

// One line, without a line end, saying what is wrong with the arguments.
struct FxsetArgsError {
    char message[112];
};

// A type is its number (1 to 8) or its name, with case and blanks ignored ("hall2",
// "Hall 2"); a level is a label as the table writes it ("+8", "8", "-4"). At most one
// file and each switch at most once. True and the record, or false and the error.
bool fxset_parse_args(int count, const char *const *words, FxsetDialect dialect, FxsetArgs *args,
                      FxsetArgsError *error);

// DOS's command tail holds at most 127 characters, so at most 64 words.
enum { FXSET_TAIL_MAX = 127, FXSET_TAIL_MAX_WORDS = 64 };

struct FxsetTail {
    char storage[FXSET_TAIL_MAX + 1];
    const char *words[FXSET_TAIL_MAX_WORDS];
    int count;
};

// Splits a command tail into words at blanks and tabs; a carriage return ends it. A
// double quote starts or ends a part where blanks belong to the word (`/R "Hall 2"`);
// the quotes themselves are dropped. False and the error for an unmatched quote or a
// tail longer than FXSET_TAIL_MAX.
bool fxset_split_tail(const char *tail, size_t length, FxsetTail *split, FxsetArgsError *error);
