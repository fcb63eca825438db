// fxpc: a DOS .COM in an emulated PC against the simulated chip, with fxsim's headless
// options, key scripts, trace and snapshots, so that FXEDIT.COM and fxsim can be held
// to the same transfers and screens; without a key script, on a terminal, the PC's
// screen and keyboard are the terminal's, through fxsim's terminal device.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fxedit_version.h"
#include "pc.h"
#include "shared/headless/message.h"
#include "shared/headless/options.h"
#include "shared/headless/run_end.h"
#include "shared/headless/run_files.h"
#include "shared/headless/run_setup.h"
#include "shared/headless/snapshot.h"
#include "shared/headless/trace.h"
#include "shared/posix/checked_stdout.h"
#include "shared/posix/run_signals.h"
#include "shared/term/term_device.h"

namespace {

enum ExitStatus {
    EXIT_BAD_OPTIONS = HEADLESS_EXIT_BAD_OPTIONS,
    EXIT_SCRIPT_ENDED = HEADLESS_EXIT_SCRIPT_ENDED,
    EXIT_UNSUPPORTED = 5 // a call or transfer the emulated PC does not provide, a processor
                         // fault or the instruction limit
};

[[noreturn]] void refuse(const std::string &reason) {
    std::fprintf(stderr, "fxpc: %s\n", reason.c_str());
    std::exit(EXIT_BAD_OPTIONS);
}

std::vector<uint8_t> load_program(const std::string &path) {
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        refuse("cannot open program " + message_quote_path(path) + ": " + std::strerror(errno));
    }
    std::vector<uint8_t> image(PC_COM_LIMIT + 1);
    const size_t size = std::fread(image.data(), 1, image.size(), file);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        refuse("cannot read program " + message_quote_path(path) + ": " + std::strerror(error));
    }
    if (size == 0) {
        refuse("program " + message_quote_path(path) + " is empty");
    }
    if (size > PC_COM_LIMIT) {
        refuse("program " + message_quote_path(path) +
               " is larger than 65,280 bytes, the most a .COM can be");
    }
    image.resize(size);
    return image;
}

// The command line: the program, fxsim's options and fxpc's own. Ends the process for
// --help, --version and a refused command line.
struct Command {
    std::string program;
    FxsimOptions options;
    PcCpu cpu = PC_CPU_386;
    std::string command_tail;
    uint64_t max_instructions = PC_DEFAULT_MAX_INSTRUCTIONS;
    PcDisk disk;
    const char *first_word = nullptr; // argv[1], where the program must be
};

Command &command_of(void *record) {
    return *static_cast<Command *>(record);
}

const OptionRow fxpc_rows[] = {
    {"--cpu", nullptr, "8086|286|386", "the processor the program finds (default 386)",
     [](void *record, const char *, const char *value, std::string *error) {
         static const struct {
             const char *name;
             PcCpu cpu;
         } cpus[] = {{"386", PC_CPU_386}, {"286", PC_CPU_286}, {"8086", PC_CPU_8086}};
         for (const auto &cpu : cpus) {
             if (std::strcmp(value, cpu.name) == 0) {
                 command_of(record).cpu = cpu.cpu;
                 return true;
             }
         }
         *error = "--cpu must be 8086, 286 or 386, not " + message_quote(value);
         return false;
     }},
    {"--args", nullptr, "TEXT",
     "the command tail (at most 126 characters); the program reads files of this "
     "directory, none outside it",
     [](void *record, const char *, const char *value, std::string *) {
         command_of(record).command_tail = value;
         return true;
     }},
    {"--max-instructions", nullptr, "N", "stop after N instructions (default 1000000000)",
     [](void *record, const char *, const char *value, std::string *error) {
         if (pc_parse_instruction_limit(value, &command_of(record).max_instructions)) {
             return true;
         }
         *error = "--max-instructions must be a whole number from 1 to " +
                  std::to_string(UINT64_MAX) + ", not " + message_quote(value);
         return false;
     }},
    {"--dos-fault", nullptr, "FAULT",
     "the DOS disk fails: full:BYTES, not-ready, write-protected, write-fault or "
     "general-failure",
     [](void *record, const char *, const char *value, std::string *error) {
         if (pc_parse_disk_fault(value, &command_of(record).disk)) {
             return true;
         }
         *error = "--dos-fault must be full:BYTES, not-ready, write-protected, write-fault or "
                  "general-failure, not " +
                  message_quote(value);
         return false;
     }},
};

std::vector<OptionGroup> option_groups(Command *command) {
    return {fxsim_option_group(&command->options), option_group(fxpc_rows, command)};
}

const char no_program[] = "the first argument is the .COM to run";

// The program is the first word; any other word that is no option is refused as fxsim
// refuses it.
bool take_program(void *record, const char *word, std::string *error) {
    Command &command = command_of(record);
    if (word == command.first_word) {
        command.program = word;
        return true;
    }
    *error = command.program.empty() ? no_program : "unknown option " + message_quote(word);
    return false;
}

std::string usage(Command *command) {
    return "usage: fxpc PROGRAM.COM [options]\n"
           "Runs a .COM in an emulated PC on the simulated chip; without --keys, on a\n"
           "terminal, interactive once the program sets a video mode or waits for a key.\n" +
           options_usage(option_groups(command), FXSIM_USAGE_COLUMN) + fxsim_usage_notes() +
           "Exit status: the program's own, or 2 refused, 3 the key script ended before\n"
           "ESC, 4 a file or this text could not be written, 5 a call the PC does not\n"
           "provide, a fault or the instruction limit, 128 + the signal for a signal.\n";
}

Command command_line(int argc, char **argv) {
    static Command command;
    command.first_word = argc >= 2 ? argv[1] : nullptr;
    OptionRules rules = fxsim_option_rules();
    rules.operand = take_program;
    rules.operand_record = &command;
    std::string error;
    if (!options_read(option_groups(&command), rules, argc - 1, argv + 1, &error)) {
        refuse(error + " (fxpc --help lists the options)");
    }
    if (command.options.help) {
        std::exit(
            checked_stdout_answer("fxpc", usage(&command).c_str(), HEADLESS_EXIT_WRITE_FAILED));
    }
    if (command.options.version) {
        std::exit(
            checked_stdout_answer("fxpc", "fxpc " FXEDIT_VERSION "\n", HEADLESS_EXIT_WRITE_FAILED));
    }
    if (command.program.empty()) {
        refuse(std::string(no_program) + " (fxpc --help lists the options)");
    }
    if (command.command_tail.size() > PC_TAIL_LIMIT) {
        refuse("--args holds at most 126 characters, the most a command tail can");
    }
    return command;
}

struct FxpcRun {
    std::vector<ScriptItem> script;
    ScriptWalk walk = {&script, 0, 0};
    OutputFile trace;
    OutputFile screen;
    EmulatedPc *pc = nullptr;
    FxSettings registers; // what --registers gives
    MemoryGrid grid;      // the PC's screen, read for each snapshot and terminal update
    // No key script, standard input and output a terminal: the terminal is taken over at
    // the program's first mode set or key wait, and gives the keys.
    bool interactive = false;
};

void write_snapshot(void *context, const char *label) {
    FxpcRun *run = static_cast<FxpcRun *>(context);
    if (run->screen.file == nullptr) {
        return;
    }
    run->pc->screen(&run->grid);
    snapshot_write(run->screen.file, label, run->grid);
    output_check(&run->screen);
}

// A key wait, as fxsim's headless device serves it: the snaps before the next key,
// then the key, traced.
bool next_key(FxpcRun *run, uint8_t *code) {
    if (!script_next_key(&run->walk, write_snapshot, run, code)) {
        return false;
    }
    trace_key(&run->trace, *code);
    return true;
}

// At the terminal, the PC's screen shown from the program's first mode set on; false
// when the terminal cannot show it (the reason told), which ends the run there.
bool terminal_mode_set(FxpcRun *run) {
    run->pc->screen(&run->grid);
    return term_device_show(&run->grid);
}

// A key wait at the terminal: the PC's screen shown as it is now, then the terminal's
// next key code; false when the terminal ended the run (a signal, the terminal gone or
// unusable). Keys are not traced, as in fxsim at the terminal.
bool terminal_key(FxpcRun *run, uint8_t *code) {
    if (!terminal_mode_set(run)) {
        return false;
    }
    const uint16_t key = term_device.get_key();
    if (key > 0xFF) {
        return false;
    }
    *code = static_cast<uint8_t>(key);
    return true;
}

// The exit status of how the program ended, told on standard error when it is no exit
// of the program's own.
int ending_status(const PcResult &result, bool has_script) {
    // The terminal said why when it had to: it was unusable, or a signal or the
    // terminal's end came at a key wait.
    if (const int status = term_device_end_status()) {
        return status;
    }
    if (result.end == PC_END_KEYS_ENDED) {
        std::fprintf(stderr, has_script ? "fxpc: the key script ended before ESC\n"
                                        : "fxpc: the program waits for a key and there is no "
                                          "key script (--keys)\n");
        return EXIT_SCRIPT_ENDED;
    }
    if (result.end == PC_END_STOPPED) {
        std::fprintf(stderr, "fxpc: %s\n", result.message.c_str());
        return EXIT_UNSUPPORTED;
    }
    if (result.end == PC_END_SIGNAL) {
        return 128 + result.status;
    }
    return result.status;
}

// The final snapshot, the program's standard output flushed, then the ending fxsim's
// runs share. A run the terminal refused leaves the card as it was, or not made.
int finish(FxpcRun *run, const FxsimOptions &options, int status) {
    write_snapshot(run, "final");
    std::fflush(stdout);
    const bool refused = term_device_end_status() == TERM_DEVICE_UNUSABLE;
    return run_end("fxpc", refused ? "" : options.card_path, &run->trace, &run->screen, status);
}

} // namespace

int main(int argc, char **argv) {
    // The program's writes to a standard output that was closed fail as a write fault.
    const bool stdout_closed = checked_stdout_note_closed();
    if (!standard_descriptors_open()) {
        return EXIT_BAD_OPTIONS;
    }
    const Command command = command_line(argc, argv);
    const FxsimOptions &options = command.options;

    // Everything that can be refused is checked before the program runs, and the
    // outputs are opened last, so that a refused run leaves every file as it was.
    std::string error;
    if (!run_files_checked(options, {{"the program", command.program, false}}, &error)) {
        refuse(error);
    }
    PcConfig config;
    config.cpu = command.cpu;
    config.command_tail = command.command_tail;
    config.max_instructions = command.max_instructions;
    config.image = load_program(command.program);
    static FxpcRun run;
    const bool has_script = !options.keys_path.empty();
    if (has_script && !run_script_load(options.keys_path, &run.script, &error)) {
        refuse(error);
    }
    if (!run_registers_load(options, true, &run.registers, &error)) {
        refuse(error);
    }
    run.interactive = !has_script && isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1;
    // At the terminal the program never waits for a file: what it cannot take yet is held.
    run.trace.run_waits = run.screen.run_waits = !run.interactive;
    if (!run_start(options, run.registers, &run.trace, &run.screen, &error)) {
        refuse(error);
    }

    config.normal_color = options.normal_color;
    if (run.interactive) {
        config.next_key = [](uint8_t *code) { return terminal_key(&run, code); };
        config.mode_set = [] { return terminal_mode_set(&run); };
    } else {
        config.next_key = [](uint8_t *code) { return next_key(&run, code); };
    }
    config.write_stdout = [stdout_closed](const uint8_t *data, size_t size) {
        return stdout_closed ? PcWritten{0, true} : pc_write_descriptor(STDOUT_FILENO, data, size);
    };
    config.write_stderr = [](const uint8_t *data, size_t size) {
        return pc_write_descriptor(STDERR_FILENO, data, size);
    };
    config.disk = command.disk;
    config.ending_signal = run_signals_caught;
    if (run.interactive) {
        term_device_init("fxpc");
    } else {
        run_signals_hold();
    }
    EmulatedPc pc(std::move(config));
    run.pc = &pc;
    const PcResult result = pc.run();
    // The terminal handed back before any line on standard error; the closing screen's
    // text follows only a program that exited, a stopped one having left none.
    pc.screen(&run.grid);
    term_device_finish(result.end == PC_END_EXIT);
    return finish(&run, options, ending_status(result, has_script));
}
