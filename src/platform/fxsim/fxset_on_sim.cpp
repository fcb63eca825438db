#include "platform/fxsim/fxset_on_sim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fxedit_version.h"
#include "shared/fxset/fxset_options.h"
#include "shared/headless/message.h"
#include "shared/headless/run_end.h"
#include "shared/headless/run_files.h"
#include "shared/headless/run_setup.h"
#include "shared/headless/settings_file.h"
#include "shared/posix/checked_stdout.h"
#include "shared/posix/run_signals.h"
#include "shared/posix/write_all.h"
#include "shell/fxset.h"

namespace {

void write_err(const char *text) {
    write_all(STDERR_FILENO, text, std::strlen(text));
}

const FxsetOutput output = {"fxsim", checked_stdout_write, write_err};

const char usage[] =
    "usage: fxsim [fxsim's options] --fxset [FILE] [--chorus TYPE] [--reverb TYPE]\n"
    "             [--bass LEVEL] [--treble LEVEL] [--fm-reverb LEVEL]\n"
    "             [--fm-chorus LEVEL]\n"
    "Runs FXSET on the simulated chip, as fxset runs on the card.\n"
    "It shows the effects registers as a settings file, or sets them from a settings\n"
    "file and the factory types: the file first, then the types; then the FM\n"
    "pass-through voices' sends, when one is given. With --card the chip keeps them.\n"
    "  fxsim --card my.card --fxset > mine.fx           save what the card holds\n"
    "  fxsim --card my.card --fxset mine.fx             set what the file gives\n"
    "  fxsim --card my.card --fxset --reverb 'Hall 2'   a reverb type\n";
// After the option lines of FXSET's table.
const char usage_end[] =
    "--force changes nothing on the simulated chip.\n"
    "Exit status: 0 done, 1 chip not found or not answering, 2 refused (no register\n"
    "written), 3 standard output could not be written, 4 the card or trace file could\n"
    "not be written, 128 + the signal for a signal that came during the run.\n";

int refused(const std::string &reason) {
    std::fprintf(stderr, "fxsim: %s\n", reason.c_str());
    return FXSET_REFUSED;
}

// What FXSET's run on the simulated chip holds from its set-up to its end.
struct FxsetOnSim {
    FxSettings registers; // what --registers or --card gives
    SettingsText file_text;
    OutputFile trace, screen;
};

bool is_standard_output(const std::string &path) {
    struct stat file;
    return stat(path.c_str(), &file) == 0 && fxset_is_standard_output(file);
}

// The settings file FXSET applies, read into text as fxset reads it; refused, as fxset
// refuses it, when it is standard output too.
FxsetFile file_read(const char *path, SettingsText *text) {
    FxsetFile file = {{text->bytes, 0}, nullptr, nullptr};
    if (is_standard_output(path)) {
        file.failure = fxset_same_file_message;
        return file;
    }
    if (settings_text_read(path, text) != SETTINGS_READ_DONE) {
        file.failure = std::strerror(errno);
    }
    file.text.length = text->length;
    return file;
}

// Standard output closed and checked: 3 when it lost text of a run that went well.
int stdout_checked(int status) {
    const int error = checked_stdout_finish();
    if (error != 0) {
        std::fprintf(stderr, "fxsim: standard output: %s\n", std::strerror(error));
        return status == FXSET_DONE ? FXSET_OUTPUT_FAILED : status;
    }
    return status;
}

// The editor's alone: FXSET takes no keys and draws no screen.
bool is_editors_option(std::string name) {
    for (char &c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char *editors : {"--keys", "--screen", "--normal-color"}) {
        if (name == editors) {
            return true;
        }
    }
    return false;
}

bool refuse_after_fxset(void *, const char *spelled, const char *, std::string *error) {
    *error = std::string(spelled) + " is fxsim's option: ";
    *error += is_editors_option(spelled) ? "FXSET takes no keys and draws no screen"
                                         : "give it before --fxset";
    return false;
}

// fxsim's options but --help and --version (FXSET's too), each refused by name where
// FXSET's words are read. Each takes a value when the user gave one, so that
// "--ptr-stuck=1" is refused as fxsim's too, and none is listed.
std::vector<OptionRow> fxsim_rows_after_fxset() {
    const OptionGroup fxsim = fxsim_option_group(nullptr);
    std::vector<OptionRow> rows;
    for (size_t i = 0; i < fxsim.count; ++i) {
        const std::string names = fxsim.rows[i].names;
        if (names != "-h, --help" && names != "--version") {
            rows.push_back({fxsim.rows[i].names, nullptr, "VALUE", nullptr, refuse_after_fxset});
        }
    }
    return rows;
}

} // namespace

int fxset_on_sim(const FxsimOptions &options, int count, const char *const *words) {
    FxsetArgs args;
    std::string error;
    const std::vector<OptionRow> fxsim_rows = fxsim_rows_after_fxset();
    if (!fxset_read_options(count, words, &args, &error,
                            {{fxsim_rows.data(), fxsim_rows.size(), nullptr}})) {
        return refused(error);
    }
    if (args.help) {
        checked_stdout_write(usage);
        checked_stdout_write(fxset_options_usage().c_str());
        checked_stdout_write(usage_end);
        fxset_write_types(output);
        return stdout_checked(FXSET_DONE);
    }
    if (args.version) {
        checked_stdout_write("fxsim " FXEDIT_VERSION "\n");
        return stdout_checked(FXSET_DONE);
    }
    if (!options.keys_path.empty() || !options.screen_path.empty() || options.normal_color_given) {
        return refused("FXSET takes no keys and draws no screen: --keys, --screen and "
                       "--normal-color have no place before --fxset");
    }
    // Standard output into the card would be lost when the card is written back.
    if (!options.card_path.empty() && is_standard_output(options.card_path)) {
        return refused("standard output is the card file " + message_quote_path(options.card_path) +
                       " too; give the output a file of its own");
    }
    // As in the editor's run, everything that can be refused is checked before the chip
    // is touched, and the trace is opened last.
    std::vector<RunFile> inputs;
    if (args.file != nullptr) {
        inputs.push_back({"FXSET's settings file", args.file, false});
    }
    if (!run_files_checked(options, inputs, &error)) {
        return refused(error);
    }
    FxsetOnSim run;
    if (!run_registers_load(options, !fxset_only_shows(args), &run.registers, &error)) {
        return refused(error);
    }
    FxsetFile file = {{nullptr, 0}, nullptr, nullptr};
    const std::string quoted_name = args.file != nullptr ? message_quote_path(args.file) : "";
    if (args.file != nullptr) {
        file = file_read(args.file, &run.file_text);
        file.quoted_name = quoted_name.c_str();
    }
    if (!run_start(options, run.registers, &run.trace, &run.screen, &error)) {
        return refused(error);
    }
    // The ending signals wait until the 47 registers are stored and the card written.
    run_signals_hold();
    const int status =
        run_end("fxsim", options.card_path, &run.trace, &run.screen, fxset_run(args, file, output));
    if (status == HEADLESS_EXIT_WRITE_FAILED) {
        stdout_checked(status);
        return status;
    }
    const int checked = stdout_checked(status);
    const int signalled = run_signals_caught();
    return signalled != 0 ? 128 + signalled : checked;
}
