// fxset's command line on Linux, read through its option table: the switches of
// FXSET.COM in their Linux spellings (-c, --chorus, --chorus=TYPE, and /c as on DOS),
// --force, --help (/?) and --version; any other word is the settings file, and after
// "--" every word is.
#pragma once
#include <string>

#include "shell/fxset_args.h"

// True and the record, or false and the error in one line.
bool fxset_read_options(int count, const char *const *words, FxsetArgs *args, std::string *error);

// --help's option lines, made from the table.
std::string fxset_options_usage();
