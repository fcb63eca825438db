/*
 * Reads fxsim's command line into an FxsimOptions record and writes the usage text. Each row of
 * the tables has a callback that checks a value or sets a flag, and stores it in the record its
 * group was made with; a bad value leaves its reason in error. fxsim_parse_options reads both
 * tables, while fxsim_option_group gives out the first alone, without --fxset. The usage text
 * comes from the same tables, so a new row shows up there as well.
 */
#include "shared/headless/options.h"

#include "chip/emu_ports.h"
#include "shared/headless/message.h"
#include "shared/headless/number.h"

namespace {

// Takes off the suffix, then checks the number, and stores only when both are right, so a refused
// value leaves options untouched. "620:compact" loses its last 8 characters and leaves "620",
// which gives base 0x620 with compact set. "none" leaves base and compact as they were, and
// "none:compact" is refused because "none" is not hexadecimal.
bool parse_chip(const std::string &text, FxsimOptions *options) {
    if (text == "none") {
        options->chip_present = false;
        return true;
    }
    std::string base = text;
    bool compact = false;
    const std::string suffix = ":compact";
    // Strictly longer, so that ":compact" alone is not cut down to an empty base; it stays whole
    // and fails as a number. The size test also comes first to keep the subtraction from wrapping
    // below zero.
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        base.resize(base.size() - suffix.size());
        compact = true;
    }
    unsigned value = 0;
    // The prefix is optional here. The limit keeps the value within 16 bits for the cast below,
    // and emu_base_valid then decides which bases are accepted.
    if (!hex_number_parse(base, false, 0xFFF, &value) || !emu_base_valid(value)) {
        return false;
    }
    options->chip_present = true;
    options->base = static_cast<uint16_t>(value);
    options->compact = compact;
    return true;
}

// Stores the path without opening the file, so a file that cannot be opened is not noticed here.
// The row passes its option's name for the message, and path is unchanged on a refusal.
bool take_file(const char *name, const std::string &value, std::string *path, std::string *error) {
    if (value.empty()) {
        *error = std::string("option ") + name + " needs a file name";
        return false;
    }
    *path = value;
    return true;
}

// fxsim's options, as its --help lists them.
FxsimOptions &options_of(void *record) {
    return *static_cast<FxsimOptions *>(record);
}

// The callbacks cast the record to FxsimOptions unchecked, so these rows may only be grouped with
// a record of that type. Lambdas here must not capture anything: what they need comes in through
// record and value.
const OptionRow option_rows[] = {
    {"--chip", nullptr, "none|BASE[:compact]",
     "where the chip answers (BASE: 0x620, 0x640, 0x660 or 0x680)",
     [](void *record, const char *, const char *value, std::string *error) {
         if (parse_chip(value, &options_of(record))) {
             return true;
         }
         *error = "--chip must be none or a base 0x620, 0x640, 0x660 or 0x680 "
                  "(hexadecimal), optionally with :compact, not " +
                  message_quote(value);
         return false;
     }},
    {"--keys", nullptr, "FILE", "headless: keys from FILE (- for standard input), at most 1 MiB",
     [](void *record, const char *, const char *value, std::string *error) {
         return take_file("--keys", value, &options_of(record).keys_path, error);
     }},
    {"--trace", nullptr, "FILE", "every port transfer, in order",
     [](void *record, const char *, const char *value, std::string *error) {
         return take_file("--trace", value, &options_of(record).trace_path, error);
     }},
    {"--screen", nullptr, "FILE", "screen snapshots: at each snap of the key script and at the end",
     [](void *record, const char *, const char *value, std::string *error) {
         return take_file("--screen", value, &options_of(record).screen_path, error);
     }},
    {"--registers", nullptr, "FILE", "start the registers a settings file names from its values",
     [](void *record, const char *, const char *value, std::string *error) {
         return take_file("--registers", value, &options_of(record).registers_path, error);
     }},
    {"--card", nullptr, "FILE",
     "the 47 effects registers start from FILE when it is there and are written back "
     "to it when a run that reached the chip changed one or FILE is not there, as a card "
     "keeps them",
     [](void *record, const char *, const char *value, std::string *error) {
         return take_file("--card", value, &options_of(record).card_path, error);
     }},
    {"--normal-color", nullptr, "HH",
     "headless: the attribute under the cursor at start (default 07)",
     [](void *record, const char *, const char *value, std::string *error) {
         unsigned color = 0;
         // Read into an unsigned first, with 0xFF as the limit, so that the cast loses nothing:
         // "1f" gives 0x1F and "100" is refused.
         if (!hex_number_parse(value, false, 0xFF, &color)) {
             *error = "--normal-color must be a hexadecimal number 00 to ff, not " +
                      message_quote(value);
             return false;
         }
         options_of(record).normal_color = static_cast<uint8_t>(color);
         // Noted apart from the color, since 07 given by the user could not otherwise be told from
         // the default of 07.
         options_of(record).normal_color_given = true;
         return true;
     }},
    {"--ptr-stuck", nullptr, nullptr, "bit 12 of PTR never changes",
     option_flag<FxsimOptions, &FxsimOptions::ptr_stuck>},
    {"-h, --help", nullptr, nullptr, "this text", option_flag<FxsimOptions, &FxsimOptions::help>},
    {"--version", nullptr, nullptr, "the version",
     option_flag<FxsimOptions, &FxsimOptions::version>},
};

// fxsim's alone: the run of FXSET in place of the editor.
const OptionRow fxsim_only_rows[] = {
    {"--fxset", nullptr, nullptr,
     "run FXSET on the simulated chip instead of the editor; the words after it are "
     "FXSET's (fxsim --fxset --help lists them)",
     option_flag<FxsimOptions, &FxsimOptions::fxset>},
};

std::string quote_word(const std::string &text) {
    return message_quote(text);
}

} // namespace

// The callbacks write through options while the words are read, so the record must still be there
// when the group is used.
OptionGroup fxsim_option_group(FxsimOptions *options) {
    return option_group(option_rows, options);
}

// Holds only the quoting rule; a caller adds what its own command line needs, as
// fxsim_parse_options does with --fxset.
OptionRules fxsim_option_rules() {
    OptionRules rules;
    rules.quote = quote_word;
    return rules;
}

// The last line ends with a line break because fxsim_usage puts the exit status right after it.
const char *fxsim_usage_notes() {
    return "Numbers are hexadecimal, 0x or 0X before them optional (needed in a key script),\n"
           "leading zeros allowed: --chip 620, 0x620 and 0X0620 are the same; --normal-color\n"
           "and a key code 00 to ff.\n";
}

std::string fxsim_usage() {
    // A throwaway record: the groups need one to point to, but the text comes from the rows.
    FxsimOptions options;
    return "usage: fxsim [options]\n"
           "       fxsim [options] --fxset [FXSET's arguments]\n"
           "The editor on a simulated chip: in this terminal, or headless from a key script.\n" +
           options_usage({fxsim_option_group(&options), option_group(fxsim_only_rows, &options)},
                         FXSIM_USAGE_COLUMN) +
           fxsim_usage_notes() +
           "Exit status: 0 done, 1 chip not detected, 2 refused, 3 the key script ended\n"
           "before ESC, 4 a file or this text could not be written, 6 no terminal, 128 +\n"
           "the signal for a signal.\n";
}

bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error) {
    OptionRules rules = fxsim_option_rules();
    // The words after --fxset belong to FXSET and must not be read against fxsim's tables, where
    // -c, for one, is unknown.
    rules.ends_options = "--fxset";
    int rest_start = 0;
    // rules keeps the address of a local variable, so it must not outlive this call.
    rules.rest_start = &rest_start;
    // The words are handed over from argv + 1, so a rest_start of 3 stands for argv[4]; the 1 is
    // added back below. Without --fxset the start is argc, which leaves no words for FXSET.
    if (!options_read({fxsim_option_group(options), option_group(fxsim_only_rows, options)}, rules,
                      argc - 1, argv + 1, error)) {
        return false;
    }
    // The index in argv, past the program's name.
    options->fxset_start = options->fxset ? rest_start + 1 : argc;
    return true;
}
