/*
 * Reads fxset's command line into an FxsetArgs and makes the help lines from the same option
 * table. fxset_read_options gives options_read the rows and the rules; the take functions named
 * there pass each word on to fxset_choose or fxset_take_file. A refusal comes back from these as
 * an FxsetArgsError, which fxset_args_message turns into the line the user sees.
 */
#include "platform/linux/fxset_options.h"

#include "platform/headless/message.h"

namespace {

// The cast holds because the record of option_rows and the operand record are both the FxsetArgs
// given to fxset_read_options. A group in others has a record of its own and must not use these
// take functions.
FxsetArgs &args_of(void *record) {
    return *static_cast<FxsetArgs *>(record);
}

// The refusal's line, its form read as format_form reads it but with the texts between
// single quotes quoted as every host program's message quotes them. Written while the
// words it names are there (the parser's spelling of an option lasts only through its
// take).
} // namespace

std::string fxset_args_message(const FxsetArgsError &refused) {
    std::string line;
    for (const char *form = refused.form; *form != '\0'; ++form) {
        // Bytes 1 to 7 in the form stand for texts[0] to texts[6]. A byte 2 between single quotes
        // becomes message_quote(texts[1]), which replaces the form's own quotes too; the 2 added
        // here and the loop's step pass over all three characters. The tests run from left to
        // right, so nothing is read beyond the closing null.
        if (form[0] == '\'' && form[1] >= '\1' && form[1] <= '\7' && form[2] == '\'') {
            line += message_quote(refused.texts[form[1] - '\1']);
            form += 2;
        } else if (*form >= '\1' && *form <= '\7') {
            line += refused.texts[*form - '\1'];
        } else {
            line += *form;
        }
    }
    return line;
}

namespace {

// The choice is a template argument so that each row gets a plain function of its own, with no
// room needed in the record for which option it was.
template <FxsetChoice choice>
bool take_choice(void *record, const char *spelled, const char *value, std::string *error) {
    FxsetArgsError refused;
    if (fxset_choose(&args_of(record), {choice, spelled, value}, &refused)) {
        return true;
    }
    *error = fxset_args_message(refused);
    return false;
}

bool take_file(void *record, const char *word, std::string *error) {
    FxsetArgsError refused;
    if (fxset_take_file(&args_of(record), word, &refused)) {
        return true;
    }
    *error = fxset_args_message(refused);
    return false;
}

const OptionRow option_rows[] = {
    {"-c, --chorus", "/c", "TYPE", "a chorus type, by its number or its name",
     take_choice<CHOOSE_CHORUS>},
    {"-r, --reverb", "/r", "TYPE", "a reverb type", take_choice<CHOOSE_REVERB>},
    {"-b, --bass", "/b", "LEVEL", "the bass level (the treble stays)", take_choice<CHOOSE_BASS>},
    {"-t, --treble", "/t", "LEVEL", "the treble level (the bass stays)",
     take_choice<CHOOSE_TREBLE>},
    {"--fm-reverb", "/fr", "LEVEL", "FM music's reverb send, 0 to 255 (the FM pass-through voices)",
     take_choice<CHOOSE_FM_REVERB>},
    {"--fm-chorus", "/fc", "LEVEL", "FM music's chorus send, 0 to 255",
     take_choice<CHOOSE_FM_CHORUS>},
    {"--force", nullptr, nullptr,
     "go on while /proc/ioports gives the chip's ports to another driver",
     option_flag<FxsetArgs, &FxsetArgs::force>},
    {"-h, --help", "/?", nullptr, "this text", option_flag<FxsetArgs, &FxsetArgs::help>},
    {"--version", nullptr, nullptr, "the version", option_flag<FxsetArgs, &FxsetArgs::version>},
};

// --help's texts start in this column.
const size_t USAGE_COLUMN = 22;

std::string quote_word(const std::string &text) {
    return message_quote(text);
}

} // namespace

const char fxset_same_file_message[] =
    "it is standard output too; give the output a file of its own";

bool fxset_read_options(int count, const char *const *words, FxsetArgs *args, std::string *error,
                        const std::vector<OptionGroup> &others) {
    // Whatever the record held before is lost, so values a caller wants to set itself must be
    // stored after this call.
    fxset_args_clear(args);
    OptionRules rules;
    rules.ignore_case = true;
    rules.missing_value_to_row = true; // "--chorus needs a chorus type"
    rules.double_dash_ends = true;
    rules.operand = take_file;
    rules.operand_record = args;
    rules.quote = quote_word;
    rules.hint = " (see --help)";
    // The callers' groups follow fxset's own, and each brings the record its rows write to.
    std::vector<OptionGroup> groups = {option_group(option_rows, args)};
    groups.insert(groups.end(), others.begin(), others.end());
    return options_read(groups, rules, count, words, error);
}

// The record is null because no command line is read here, so the help can be made without an
// FxsetArgs.
std::string fxset_options_usage() {
    return options_usage({option_group(option_rows, nullptr)}, USAGE_COLUMN);
}
