// fxpc: a DOS .COM in an emulated PC against the simulated chip, with fxsim's headless
// options, key scripts, trace and snapshots, so that FXEDIT.COM and fxsim can be held
// to the same transfers and screens.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fxedit_version.h"
#include "headless/message.h"
#include "headless/options.h"
#include "headless/run_files.h"
#include "headless/run_setup.h"
#include "headless/snapshot.h"
#include "headless/trace.h"
#include "pc.h"
#include "platform/term/term_signals.h"

namespace {

enum ExitStatus {
    EXIT_BAD_OPTIONS = 2,
    EXIT_SCRIPT_ENDED = 3,
    EXIT_WRITE_FAILED = 4, // a trace or screen file could not be written
    EXIT_UNSUPPORTED = 5   // a call or transfer the emulated PC does not provide, a processor
                           // fault or the instruction limit
};

const char fxpc_usage_head[] =
    "usage: fxpc PROGRAM.COM [options]   run a .COM in an emulated PC on the simulated chip\n";
const char fxpc_usage_cpu[] =
    "  --cpu 8086|286|386           the processor the program finds (default 386)\n"
    "  --args TEXT                  the command tail (at most 126 characters); the program\n"
    "                               reads files of this directory, none outside it\n"
    "  --max-instructions N         stop after N instructions (default 1000000000)\n"
    "  --dos-fault FAULT            the DOS disk fails: full:BYTES, not-ready,\n"
    "                               write-protected, write-fault or general-failure\n";

[[noreturn]] void refuse(const std::string &reason) {
    std::fprintf(stderr, "fxpc: %s\n", reason.c_str());
    std::exit(EXIT_BAD_OPTIONS);
}

// fxsim's option lines, under fxpc's own first line.
void print_usage() {
    const char *options = std::strchr(fxsim_usage(), '\n');
    std::fputs(fxpc_usage_head, stdout);
    std::fputs(options != nullptr ? options + 1 : fxsim_usage(), stdout);
    std::fputs(fxpc_usage_cpu, stdout);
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

// The command line: the program first, then fxsim's options and fxpc's --cpu and --args. Ends the
// process for --help, --version and a refused command line.
struct Command {
    std::string program;
    FxsimOptions options;
    PcCpu cpu = PcCpu::I386;
    std::string command_tail;
    uint64_t max_instructions = PC_DEFAULT_MAX_INSTRUCTIONS;
    PcDisk disk;
};

[[noreturn]] void print_version() {
    std::printf("fxpc %s\n", FXEDIT_VERSION);
    std::exit(0);
}

PcCpu cpu_named(const std::string &name) {
    static const struct {
        const char *name;
        PcCpu cpu;
    } cpus[] = {{"386", PcCpu::I386}, {"286", PcCpu::I286}, {"8086", PcCpu::I8086}};
    for (const auto &cpu : cpus) {
        if (name == cpu.name) {
            return cpu.cpu;
        }
    }
    refuse("--cpu must be 8086, 286 or 386, not " + message_quote(name));
}

Command command_line(int argc, char **argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage();
        std::exit(0);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        print_version();
    }
    if (argc < 2 || argv[1][0] == '-') {
        refuse("the first argument is the .COM to run (fxpc --help lists the options)");
    }
    Command command;
    command.program = argv[1];
    // The options after the program, as fxsim reads its own.
    std::vector<char *> option_args = {argv[0]};
    option_args.insert(option_args.end(), argv + 2, argv + argc);
    std::string cpu_name = "386";
    std::string max_instructions = std::to_string(PC_DEFAULT_MAX_INSTRUCTIONS);
    std::string dos_fault;
    std::string error;
    if (!fxsim_parse_options(static_cast<int>(option_args.size()), option_args.data(),
                             &command.options, &error,
                             {{"--cpu", &cpu_name},
                              {"--args", &command.command_tail},
                              {"--max-instructions", &max_instructions},
                              {"--dos-fault", &dos_fault}})) {
        refuse(error + " (fxpc --help lists the options)");
    }
    if (command.options.help) {
        print_usage();
        std::exit(0);
    }
    if (command.options.version) {
        print_version();
    }
    command.cpu = cpu_named(cpu_name);
    if (!pc_parse_instruction_limit(max_instructions, &command.max_instructions)) {
        refuse("--max-instructions must be a whole number from 1 to " + std::to_string(UINT64_MAX) +
               ", not " + message_quote(max_instructions));
    }
    if (!dos_fault.empty() && !pc_parse_disk_fault(dos_fault, &command.disk)) {
        refuse("--dos-fault must be full:BYTES, not-ready, write-protected, write-fault or "
               "general-failure, not " +
               message_quote(dos_fault));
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
};

void write_snapshot(void *context, const char *label) {
    FxpcRun *run = static_cast<FxpcRun *>(context);
    if (run->screen.file == nullptr) {
        return;
    }
    static MemoryGrid grid;
    run->pc->screen(&grid);
    snapshot_write(run->screen.file, label, grid);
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

// The exit status of how the program ended, told on standard error when it is no exit
// of the program's own.
int ending_status(const PcResult &result, bool has_script) {
    if (result.end == PcEnd::KeysEnded) {
        std::fprintf(stderr, has_script ? "fxpc: the key script ended before ESC\n"
                                        : "fxpc: the program waits for a key and there is no "
                                          "key script (--keys)\n");
        return EXIT_SCRIPT_ENDED;
    }
    if (result.end == PcEnd::Stopped) {
        std::fprintf(stderr, "fxpc: %s\n", result.message.c_str());
        return EXIT_UNSUPPORTED;
    }
    if (result.end == PcEnd::Signal) {
        return 128 + result.status;
    }
    return result.status;
}

// The final snapshot, then every output closed; a write that failed is told and makes
// the status 4.
int finish(FxpcRun *run, int status) {
    write_snapshot(run, "final");
    std::fflush(stdout);
    for (OutputFile *output : {&run->trace, &run->screen}) {
        std::string error;
        if (!output_close(output, &error)) {
            std::fprintf(stderr, "fxpc: %s\n", error.c_str());
            status = EXIT_WRITE_FAILED;
        }
    }
    return status;
}

} // namespace

int main(int argc, char **argv) {
    if (!standard_descriptors_open()) {
        return EXIT_BAD_OPTIONS;
    }
    const Command command = command_line(argc, argv);
    const FxsimOptions &options = command.options;

    // Everything that can be refused is checked before the program runs, and the
    // outputs are opened last, so that a refused run leaves every file as it was.
    std::string error;
    if (!run_files_checked(options, command.program.c_str(), &error)) {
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
    static FxSettings registers;
    if (!run_registers_load(options, &registers, &error)) {
        refuse(error);
    }
    if (!run_start(options, registers, &run.trace, &run.screen, &error)) {
        refuse(error);
    }

    config.normal_color = options.normal_color;
    config.next_key = [](uint8_t *code) { return next_key(&run, code); };
    config.write_stdout = [](const uint8_t *data, size_t size) {
        return pc_write_descriptor(STDOUT_FILENO, data, size);
    };
    config.write_stderr = [](const uint8_t *data, size_t size) {
        return pc_write_descriptor(STDERR_FILENO, data, size);
    };
    config.disk = command.disk;
    config.ending_signal = term_signals_caught;
    term_signals_hold();
    EmulatedPc pc(std::move(config));
    run.pc = &pc;
    return finish(&run, ending_status(pc.run(), has_script));
}
