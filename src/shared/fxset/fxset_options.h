// fxset's command line, read through its option table, for fxset on Linux and for
// fxsim --fxset, which takes the same words: the switches of
// FXSET.COM in their Linux spellings (-c, --chorus, --chorus=TYPE, and /c as on DOS),
// --force, --help (/?) and --version; any other word is the settings file, and after
// "--" every word is.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "shared/options/option_table.h"

#include "shell/fxset_args.h"

// True and the record, or false and the error in one line, the words it repeats quoted as
// message_quote quotes them. others: options of the program that runs FXSET, read after
// FXSET's own (fxsim's, refused there by name).
bool fxset_read_options(int count, const char *const *words, FxsetArgs *args, std::string *error,
                        const std::vector<OptionGroup> &others = {});

// Why a settings file that is standard output itself (fxset F > F) is refused.
extern const char fxset_same_file_message[];
// Whether the file of status is standard output itself: the same device and inode, a
// character device such as a terminal or /dev/null aside.
bool fxset_is_standard_output(const struct stat &file);

// FXSET's refusal of its arguments as the host programs write it (message_quote).
std::string fxset_args_message(const FxsetArgsError &refused);

// --help's option lines, made from the table.
std::string fxset_options_usage();
