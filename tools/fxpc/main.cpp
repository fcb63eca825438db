// fxpc: a DOS .COM in an emulated PC against the simulated chip, with fxsim's headless
// options, key scripts, trace and snapshots, so that FXEDIT.COM and fxsim can be held
// to the same transfers and screens.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fxedit_version.h"
#include "pc.h"
#include "platform/fxsim/key_script.h"
#include "platform/fxsim/message.h"
#include "platform/fxsim/options.h"
#include "platform/fxsim/run_files.h"
#include "platform/fxsim/snapshot.h"
#include "platform/fxsim/trace.h"
#include "platform/term/term_signals.h"
#include "sim/sim_chip.h"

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
    "  --max-instructions N         stop after N instructions (default 1000000000)\n";

[[noreturn]] void refuse(const std::string &reason) {
    std::fprintf(stderr, "fxpc: %s\n", reason.c_str());
    std::exit(EXIT_BAD_OPTIONS);
}

// fxsim's option lines, under fxpc's own first line.
void print_usage() {
    const char *options = std::strchr(fxsim_usage, '\n');
    std::fputs(fxpc_usage_head, stdout);
    std::fputs(options != nullptr ? options + 1 : fxsim_usage, stdout);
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

struct FxpcRun {
    std::vector<ScriptItem> script;
    size_t next_item = 0;
    OutputFile trace;
    OutputFile screen;
    unsigned snapshots = 0;
    EmulatedPc *pc = nullptr;
};

void write_snapshot(FxpcRun *run, const char *label) {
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
    while (run->next_item < run->script.size()) {
        const ScriptItem item = run->script[run->next_item++];
        if (item.snap) {
            char label[32];
            std::snprintf(label, sizeof label, "snapshot %u", ++run->snapshots);
            write_snapshot(run, label);
            continue;
        }
        trace_key(&run->trace, item.code);
        *code = item.code;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (!standard_descriptors_open()) {
        return EXIT_BAD_OPTIONS;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_usage();
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("fxpc %s\n", FXEDIT_VERSION);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        refuse("the first argument is the .COM to run (fxpc --help lists the options)");
    }
    const std::string program = argv[1];
    // The options after the program, as fxsim reads its own.
    std::vector<char *> option_args = {argv[0]};
    option_args.insert(option_args.end(), argv + 2, argv + argc);
    FxsimOptions options;
    std::string cpu_name = "386";
    std::string max_instructions = std::to_string(PC_DEFAULT_MAX_INSTRUCTIONS);
    std::string error;
    if (!fxsim_parse_options(static_cast<int>(option_args.size()), option_args.data(), &options,
                             &error,
                             {{"--cpu", &cpu_name}, {"--max-instructions", &max_instructions}})) {
        refuse(error + " (fxpc --help lists the options)");
    }
    if (options.help) {
        print_usage();
        return 0;
    }
    if (options.version) {
        std::printf("fxpc %s\n", FXEDIT_VERSION);
        return 0;
    }
    PcConfig config;
    if (cpu_name == "386") {
        config.cpu = PcCpu::I386;
    } else if (cpu_name == "286") {
        config.cpu = PcCpu::I286;
    } else if (cpu_name == "8086") {
        config.cpu = PcCpu::I8086;
    } else {
        refuse("--cpu must be 8086, 286 or 386, not " + message_quote(cpu_name));
    }
    if (!pc_parse_instruction_limit(max_instructions, &config.max_instructions)) {
        refuse("--max-instructions must be a whole number from 1 to " + std::to_string(UINT64_MAX) +
               ", not " + message_quote(max_instructions));
    }

    // Everything that can be refused is checked before the program runs, and the
    // outputs are opened last, so that a refused run leaves every file as it was.
    if (!run_files_distinct({{"the program", program, false},
                             {"--keys", options.keys_path, true},
                             {"--trace", options.trace_path, false},
                             {"--screen", options.screen_path, false}},
                            &error)) {
        refuse(error);
    }
    config.image = load_program(program);
    static FxpcRun run;
    const bool has_script = !options.keys_path.empty();
    if (has_script) {
        std::string text;
        if (!key_script_read(options.keys_path, &text, &error)) {
            refuse(error);
        }
        if (!key_script_parse(text, &run.script, &error)) {
            refuse("key script " + message_quote_path(options.keys_path) + " " + error);
        }
    }
    run.trace.what = "trace";
    run.trace.path = options.trace_path;
    run.screen.what = "screen";
    run.screen.path = options.screen_path;
    if (!outputs_open({&run.trace, &run.screen}, &error)) {
        refuse(error);
    }

    sim_chip_power_up(&sim_bus.chip, options.chip_present, options.base, options.compact,
                      options.ptr_stuck);
    trace_start(&run.trace);

    config.normal_color = options.normal_color;
    config.next_key = [](uint8_t *code) { return next_key(&run, code); };
    config.write_stdout = [](const uint8_t *data, size_t size) {
        std::fwrite(data, 1, size, stdout);
    };
    config.ending_signal = term_signals_caught;
    term_signals_hold();
    EmulatedPc pc(std::move(config));
    run.pc = &pc;
    const PcResult result = pc.run();

    int status = result.status;
    if (result.end == PcEnd::KeysEnded) {
        std::fprintf(stderr, has_script ? "fxpc: the key script ended before ESC\n"
                                        : "fxpc: the program waits for a key and there is no "
                                          "key script (--keys)\n");
        status = EXIT_SCRIPT_ENDED;
    } else if (result.end == PcEnd::Stopped) {
        std::fprintf(stderr, "fxpc: %s\n", result.message.c_str());
        status = EXIT_UNSUPPORTED;
    } else if (result.end == PcEnd::Signal) {
        status = 128 + result.status;
    }
    write_snapshot(&run, "final");
    std::fflush(stdout);
    for (OutputFile *output : {&run.trace, &run.screen}) {
        if (!output_close(output, &error)) {
            std::fprintf(stderr, "fxpc: %s\n", error.c_str());
            status = EXIT_WRITE_FAILED;
        }
    }
    return status;
}
