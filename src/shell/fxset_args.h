// FXSET's arguments: [FILE] [/C type] [/R type] [/B level] [/T level] [/FR level]
// [/FC level], as DOS gives them in one command tail; and the choosing of a type or level
// that fxset on Linux shares.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "console/format.h"

struct FxsetArgs {
    const char *file; // the settings file to apply, or null for none
    // A type 1..8, or FX_TYPE_CUSTOM when not given.
    uint8_t chorus;
    uint8_t reverb;
    // A level 0..11, or FX_EQ_NO_LEVEL when not given.
    uint8_t bass;
    uint8_t treble;
    // The FM pass-through voices' reverb and chorus sends, 0..255, or FXSET_NO_SEND when
    // not given.
    uint16_t fm_reverb;
    uint16_t fm_chorus;
    bool help;
    bool version;
    bool force;
};

// What is wrong with the arguments, as a form and the texts its slots name (format_form):
// the texts are the words given and constant ones, so the line is composed only when it
// is written, whatever the length of the words (fxset_args_error_write).
struct FxsetArgsError {
    const char *form;
    const char *texts[5];
};

// The error's line, without a line end: the words it repeats quoted by quote
// (format_quote_token on DOS, as the host's terminals need on the host programs).
void fxset_args_error_write(const FormatOut &out, const FxsetArgsError &error, FormatQuote quote);

enum : uint16_t { FXSET_NO_SEND = 0x100 };

// What a switch chooses; NO_CHOICE for a word that is no switch.
enum FxsetChoice : uint8_t {
    CHOOSE_CHORUS,
    CHOOSE_REVERB,
    CHOOSE_BASS,
    CHOOSE_TREBLE,
    CHOOSE_FM_REVERB,
    CHOOSE_FM_CHORUS,
    NO_CHOICE
};

// The record with no file, no choice and no flag.
void fxset_args_clear(FxsetArgs *args);

// Whether the arguments choose a type or a level, a send; whether they choose nothing
// and name no file, so that FXSET only shows the registers and writes none.
bool fxset_types_given(const FxsetArgs &args);
bool fxset_sends_given(const FxsetArgs &args);
bool fxset_only_shows(const FxsetArgs &args);

// Takes the type or level of a choice, or refuses it: a type is its number (1 to 8) or its
// name, with case and blanks ignored ("hall2", "Hall 2"); a level is a label as the table
// writes it ("+8", "8", "-4"); a send is a decimal number from 0 to 255; each choice at
// most once.
struct FxsetSwitch {
    FxsetChoice choice;
    const char *word;  // the switch as the user wrote it, which names it in an error
    const char *value; // null when none was given
};
// Three arguments, so that FXSET.COM's near calls can take it (no argument on the stack).
bool fxset_choose(FxsetArgs *args, const FxsetSwitch &given, FxsetArgsError *error);

// Takes the settings file, or refuses an empty name or a second file.
bool fxset_take_file(FxsetArgs *args, const char *word, FxsetArgsError *error);

// FXSET.COM's words, as src/platform/dos/command_tail.h splits them from DOS's command
// tail: it holds at most 127 characters, so at most 64 words.
enum { FXSET_TAIL_MAX = 127, FXSET_TAIL_MAX_WORDS = 64 };

struct FxsetTail {
    char storage[FXSET_TAIL_MAX + 1];
    const char *words[FXSET_TAIL_MAX_WORDS];
    int count;
};

// FXSET.COM's words: switches /C /R /B /T /FR /FC and /?, also written with '-', in either
// case, the type or level in the next word; any other word is the file. True and the
// record, or false and the error. (fxset on Linux reads its own through its option table.)
bool fxset_parse_args(const FxsetTail &tail, FxsetArgs *args, FxsetArgsError *error);
