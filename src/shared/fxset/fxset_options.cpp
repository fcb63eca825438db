/*
 * Reads FXSET's command line into an FxsetArgs record and puts its refusals into words for a host
 * program. Most rows of the table pass their value to fxset_choose through take_choice, and a word
 * that is the settings file goes through take_file; either one's FxsetArgsError becomes the error
 * line in fxset_args_message. The same table gives --help its option lines. The callbacks get the
 * record as an untyped pointer, so the table's group and the operand rule must both be given the
 * same FxsetArgs.
 */
#include "shared/fxset/fxset_options.h"

#include <unistd.h>

#include "shared/headless/message.h"

namespace {

FxsetArgs &args_of(void *record) {
    return *static_cast<FxsetArgs *>(record);
}

// A word the user gave, quoted as every host program's message quotes it.
void quote_for_host(const FormatOut &out, const char *word) {
    format_text(out, message_quote(word).c_str());
}

} // namespace

std::string fxset_args_message(const FxsetArgsError &refused) {
    std::string line;
    // The string travels as the context pointer, so the lambda needs no capture and can serve as a
    // plain function.
    const FormatOut out = {
        [](void *context, char c) { static_cast<std::string *>(context)->push_back(c); }, &line};
    fxset_args_error_write(out, refused, quote_for_host);
    return line;
}

namespace {

// The choice is a template argument because a row's callback has no parameter for it: each option
// gets an instance of its own.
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

bool fxset_is_standard_output(const struct stat &file) {
    struct stat out;
    // When fstat fails, as with standard output closed, the answer is false and out is never read.
    return fstat(STDOUT_FILENO, &out) == 0 && !S_ISCHR(file.st_mode) && file.st_dev == out.st_dev &&
           file.st_ino == out.st_ino;
}

bool fxset_read_options(int count, const char *const *words, FxsetArgs *args, std::string *error,
                        const std::vector<OptionGroup> &others) {
    // Cleared before reading, since the callbacks set fields one at a time and a field that no
    // option sets keeps what it holds here.
    fxset_args_clear(args);
    OptionRules rules;
    rules.ignore_case = true;
    rules.missing_value_to_row = true; // "--chorus needs a chorus type"
    rules.double_dash_ends = true;
    rules.operand = take_file;
    rules.operand_record = args;
    rules.quote = quote_word;
    rules.hint = " (see --help)";
    std::vector<OptionGroup> groups = {option_group(option_rows, args)};
    groups.insert(groups.end(), others.begin(), others.end());
    return options_read(groups, rules, count, words, error);
}

std::string fxset_options_usage() {
    // There is no record here, so nothing on this path may run a row's callback: args_of would
    // dereference null.
    return options_usage({option_group(option_rows, nullptr)}, USAGE_COLUMN);
}
