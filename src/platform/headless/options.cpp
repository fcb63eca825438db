/*
 * Reads fxsim's command line into an FxsimOptions and builds the usage text, both from one table,
 * so that the two stay in step. fxsim_parse_options splits each argument into a name and a value,
 * looks the name up among the caller's extra options and in the table, and passes the value to the
 * row's take function, which checks and stores it. Arguments are applied from left to right, so a
 * repeated option overrides its earlier value. The first bad one ends the reading, with what the
 * earlier ones stored left in options.
 */
#include "platform/headless/options.h"

#include <algorithm>

#include "chip/emu_ports.h"
#include "platform/headless/message.h"
#include "platform/headless/number.h"

namespace {

// The options are written only once the whole text has been accepted, so a refused value changes
// nothing. "640:compact" sets base 0x640 and compact; "none" clears chip_present alone and leaves
// base and compact as they were.
bool parse_chip(const std::string &text, FxsimOptions *options) {
    if (text == "none") {
        options->chip_present = false;
        return true;
    }
    std::string base = text;
    bool compact = false;
    const std::string suffix = ":compact";
    // The sizes are compared first so that the subtraction cannot wrap below zero. The comparison
    // is strict, so ":compact" with nothing before it is not cut down to an empty base.
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        base.resize(base.size() - suffix.size());
        compact = true;
    }
    unsigned value = 0;
    // emu_base_valid is asked only about a number that was read. The limit 0xFFF also means that
    // the cast to 16 bits below loses nothing.
    if (!hex_number_parse(base, false, 0xFFF, &value) || !emu_base_valid(value)) {
        return false;
    }
    // Set even though it is the default: in "--chip none --chip 640" the second option has to
    // bring the chip back.
    options->chip_present = true;
    options->base = static_cast<uint16_t>(value);
    options->compact = compact;
    return true;
}

// An empty path in FxsimOptions stands for an option not given, so "--trace=" is refused here
// instead of passing for no trace at all. The name serves the message only, and the file is not
// opened yet.
bool take_file(const char *name, const std::string &value, std::string *path, std::string *error) {
    if (value.empty()) {
        *error = std::string("option ") + name + " needs a file name";
        return false;
    }
    *path = value;
    return true;
}

// An option of fxsim's: its name, how the usage names its value (nullptr for a flag),
// its usage line (nullptr: not listed) and what it does to the options.
struct Option {
    const char *name;
    const char *value;
    const char *about;
    bool (*take)(const std::string &value, FxsimOptions *options, std::string *error);
};

// The rows appear in the usage in this order. A row with a null value is a flag, and its take
// function gets an empty string. The lambdas capture nothing, which is what lets them convert to
// the plain function pointer in Option.
const Option option_table[] = {
    {"--chip", "none|BASE[:compact]", "where the chip answers (BASE: 0x620, 0x640, 0x660 or 0x680)",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         if (parse_chip(value, options)) {
             return true;
         }
         *error = "--chip must be none or a base 0x620, 0x640, 0x660 or 0x680 "
                  "(hexadecimal), optionally with :compact, not " +
                  message_quote(value);
         return false;
     }},
    {"--keys", "FILE", "headless: keys from FILE (- for standard input), at most 1 MiB",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         return take_file("--keys", value, &options->keys_path, error);
     }},
    {"--trace", "FILE", "every port transfer, in order",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         return take_file("--trace", value, &options->trace_path, error);
     }},
    {"--screen", "FILE", "screen snapshots: at each snap of the key script and at the end",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         return take_file("--screen", value, &options->screen_path, error);
     }},
    {"--registers", "FILE", "start the registers a settings file names from its values",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         return take_file("--registers", value, &options->registers_path, error);
     }},
    {"--normal-color", "HH", "headless: the attribute under the cursor at start (default 07)",
     [](const std::string &value, FxsimOptions *options, std::string *error) {
         unsigned color = 0;
         if (!hex_number_parse(value, false, 0xFF, &color)) {
             *error = "--normal-color must be a hexadecimal number 00 to ff, not " +
                      message_quote(value);
             return false;
         }
         options->normal_color = static_cast<uint8_t>(color);
         // Kept apart from the color because "--normal-color 07" stores the same 0x07 as the
         // default does.
         options->normal_color_given = true;
         return true;
     }},
    {"--ptr-stuck", nullptr, "bit 12 of PTR never changes",
     [](const std::string &, FxsimOptions *options, std::string *) {
         options->ptr_stuck = true;
         return true;
     }},
    {"--help", nullptr, "this list",
     [](const std::string &, FxsimOptions *options, std::string *) {
         options->help = true;
         return true;
     }},
    {"-h", nullptr, nullptr,
     [](const std::string &, FxsimOptions *options, std::string *) {
         options->help = true;
         return true;
     }},
    {"--version", nullptr, "the version",
     [](const std::string &, FxsimOptions *options, std::string *) {
         options->version = true;
         return true;
     }},
};

// The usage lines' descriptions start in this column.
const size_t USAGE_COLUMN = 31;

} // namespace

const char *fxsim_usage() {
    // Built on the first call and kept until the program ends, so the pointer returned stays valid
    // and the caller frees nothing.
    static const std::string usage = [] {
        std::string text = "usage: fxsim [options]\n";
        for (const Option &option : option_table) {
            if (option.about == nullptr) {
                continue;
            }
            std::string line = std::string("  ") + option.name;
            if (option.value != nullptr) {
                line += std::string(" ") + option.value;
            }
            // Pads to the column, but always by at least one blank, so that a long option cannot
            // run into its description. "  --chip none|BASE[:compact]" has 28 characters and gets
            // 3 blanks; one of 31 or more would get a single blank.
            line.resize(std::max(line.size() + 1, USAGE_COLUMN), ' ');
            text += line + option.about + "\n";
        }
        return text + "Numbers are hexadecimal, 0x or 0X before them optional (needed in a key "
                      "script),\n"
                      "leading zeros allowed: --chip 620, 0x620 and 0X0620 are the same; "
                      "--normal-color and\n"
                      "a key code 00 to ff.\n";
    }();
    return usage.c_str();
}

bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error,
                         const std::vector<ExtraOption> &extra) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool has_value = false;
        const size_t equals = name.find('=');
        // Only names starting with "--" are split, at the first equals sign: "--keys=a=b" gives
        // the value "a=b", while "-h=x" stays whole and is unknown. has_value records that a value
        // was attached even when it is empty, so "--keys=" does not go on to take the next
        // argument.
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            has_value = true;
        }
        const ExtraOption *own = nullptr;
        for (const ExtraOption &option : extra) {
            if (name == option.name) {
                own = &option;
            }
        }
        const Option *known = nullptr;
        for (const Option &option : option_table) {
            if (name == option.name) {
                known = &option;
            }
        }
        if (own == nullptr && known == nullptr) {
            *error = "unknown option " + message_quote(argv[i]);
            return false;
        }
        // An extra option takes a value in every case. Testing own first also keeps known from
        // being read when it is null, as it is for a name found only in extra.
        const bool takes_value = own != nullptr || known->value != nullptr;
        if (takes_value && !has_value) {
            if (i + 1 >= argc) {
                *error = "option " + name + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, and the increment keeps the loop
            // from reading it again as an option. So "--keys -" works, and "--trace --help" names
            // a trace file "--help".
            value = argv[++i];
        } else if (!takes_value && has_value) {
            *error = "option " + name + " takes no value: " + message_quote(argv[i]);
            return false;
        }
        // The caller's option wins over a table row of the same name. Its value is stored
        // unchecked, even an empty one.
        if (own != nullptr) {
            *own->value = value;
        } else if (!known->take(value, options, error)) {
            return false;
        }
    }
    return true;
}
