/*
 * Turns the command line into an FxsimOptions, one argument at a time from left to right, and
 * stops at the first one it can't accept with a message in `error`. Each argument is split into a
 * name and an optional value, the name is sorted into options that take a value and flags, and
 * only then is the value checked and stored. Options stored before a failure stay stored, and a
 * repeated option overwrites its earlier value. The usage text repeats the names, the bases and
 * the default color by hand, so it must change along with the parser.
 */
#include "headless/options.h"

#include "headless/message.h"
#include "headless/number.h"

const char fxsim_usage[] =
    "usage: fxsim [options]\n"
    "  --chip none|BASE[:compact]   where the chip answers (BASE: 0x620, 0x640, 0x660 or 0x680)\n"
    "  --keys FILE                  headless: keys from FILE (- for standard input), at most 1 "
    "MiB\n"
    "  --trace FILE                 every port transfer, in order\n"
    "  --screen FILE                screen snapshots: at each snap of the key script and at the "
    "end\n"
    "  --normal-color HH            headless: the attribute under the cursor at start (default "
    "07)\n"
    "  --ptr-stuck                  bit 12 of PTR never changes\n"
    "  --help                       this list\n"
    "  --version                    the version\n"
    "Numbers are hexadecimal, 0x or 0X before them optional (needed in a key script),\n"
    "leading zeros allowed: --chip 620, 0x620 and 0X0620 are the same; --normal-color and\n"
    "a key code 00 to ff.\n";

namespace {

// Writes to `options` only once the whole text is accepted. "none" is compared before the suffix
// is cut, so "none:compact" is refused; it also leaves `base` and `compact` as they were.
bool parse_chip(const std::string &text, FxsimOptions *options) {
    if (text == "none") {
        options->chip_present = false;
        return true;
    }
    std::string base = text;
    bool compact = false;
    const std::string suffix = ":compact";
    // The strict > keeps a bare ":compact" whole, so there is always some text before a suffix
    // that is cut: "0x620:compact" becomes "0x620".
    if (base.size() > suffix.size() &&
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0) {
        base.resize(base.size() - suffix.size());
        compact = true;
    }
    unsigned value = 0;
    if (!hex_number_parse(base, false, 0xFFF, &value) ||
        (value != 0x620 && value != 0x640 && value != 0x660 && value != 0x680)) {
        return false;
    }
    options->chip_present = true;
    options->base = static_cast<uint16_t>(value);
    options->compact = compact;
    return true;
}

} // namespace

bool fxsim_parse_options(int argc, char **argv, FxsimOptions *options, std::string *error,
                         const std::vector<ExtraOption> &extra) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::string value;
        bool has_value = false;
        // Only the first '=' splits, so "--trace=a=b" names the file "a=b". Without leading dashes
        // in pair nothing is split, and "-h=1" is an unknown option.
        const size_t equals = name.find('=');
        if (name.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
            has_value = true;
        }
        // With two extra options of one name, the later entry wins.
        const ExtraOption *own = nullptr;
        for (const ExtraOption &option : extra) {
            if (name == option.name) {
                own = &option;
            }
        }
        const bool takes_value = name == "--chip" || name == "--keys" || name == "--trace" ||
                                 name == "--screen" || name == "--normal-color" || own != nullptr;
        const bool flag =
            name == "--ptr-stuck" || name == "--help" || name == "-h" || name == "--version";
        if (!takes_value && !flag) {
            *error = "unknown option " + message_quote(argv[i]);
            return false;
        }
        // The next argument is taken whatever it looks like: "--keys --trace" reads keys from a
        // file named "--trace". "--keys=" counts as having a value, an empty one, which is refused
        // further down.
        if (takes_value && !has_value) {
            if (i + 1 >= argc) {
                *error = "option " + name + " needs a value";
                return false;
            }
            value = argv[++i];
        } else if (!takes_value && has_value) {
            *error = "option " + name + " takes no value: " + message_quote(argv[i]);
            return false;
        }
        // Tested first, so an extra option takes precedence over a built-in one of the same name.
        // Its value is stored unchecked and may be empty.
        if (own != nullptr) {
            *own->value = value;
        } else if (name == "--chip") {
            if (!parse_chip(value, options)) {
                *error = "--chip must be none or a base 0x620, 0x640, 0x660 or 0x680 "
                         "(hexadecimal), optionally with :compact, not " +
                         message_quote(value);
                return false;
            }
        } else if (name == "--keys" || name == "--trace" || name == "--screen") {
            if (value.empty()) {
                *error = "option " + name + " needs a file name";
                return false;
            }
            (name == "--keys"    ? options->keys_path
             : name == "--trace" ? options->trace_path
                                 : options->screen_path) = value;
        } else if (name == "--normal-color") {
            unsigned color = 0;
            if (!hex_number_parse(value, false, 0xFF, &color)) {
                *error = "--normal-color must be a hexadecimal number 00 to ff, not " +
                         message_quote(value);
                return false;
            }
            options->normal_color = static_cast<uint8_t>(color);
            options->normal_color_given = true;
        } else if (name == "--ptr-stuck") {
            options->ptr_stuck = true;
        } else if (name == "--version") {
            options->version = true;
        } else {
            // Only --help and -h get here, as unknown names were refused above. Parsing goes on,
            // so a bad argument after --help still fails.
            options->help = true;
        }
    }
    return true;
}
