// fxset for Linux: FXSET on the real chip, from a shell. The ports are had as fxedit
// has them, after the same /proc/ioports check; the settings file is read after the
// set-user-id privilege is given up, with the rights of the user who ran it. Standard
// output is checked to its close, and the signals a shell sends wait for the store.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fx/fx_settings.h"
#include "fxedit_version.h"
#include "platform/linux/ports_open.h"
#include "shared/fxset/fxset_options.h"
#include "shared/headless/message.h"
#include "shared/posix/checked_stdout.h"
#include "shared/posix/held_signals.h"
#include "shared/posix/write_all.h"
#include "shell/fxset.h"

namespace {

void write_err(const char *text) {
    write_all(STDERR_FILENO, text, std::strlen(text));
}

const FxsetOutput output = {"fxset", checked_stdout_write, write_err};

const char usage[] =
    "usage: fxset [FILE] [--chorus TYPE] [--reverb TYPE] [--bass LEVEL]\n"
    "             [--treble LEVEL] [--fm-reverb LEVEL] [--fm-chorus LEVEL] [--force]\n"
    "       fxset --help | --version\n"
    "Shows the EMU8000's effects registers as a settings file, or sets them.\n"
    "It sets them from a settings file and the factory types: the file first, then\n"
    "the types; then the FM pass-through voices' sends, when one is given.\n"
    "  fxset > myhall.fx               save what the chip holds\n"
    "  fxset myhall.fx                 set what the file gives\n"
    "  fxset --reverb 'Hall 2' -b +4   a reverb type and a bass level\n"
    "  fxset --fm-reverb 64            reverb for FM music (the chorus send stays)\n";
// After the option lines of the table.
const char usage_end[] =
    "It needs the chip's I/O ports: an x86 Linux kernel, and root or CAP_SYS_RAWIO.\n"
    "Exit status: 0 done, 1 chip not found or not answering, 2 refused (no register\n"
    "written), 3 standard output could not be written, 128 + the signal for a signal\n"
    "that came during the run.\n";

// The file's bytes, one more than a settings file may hold at most.
char file_text[FX_SETTINGS_MAX_BYTES + 1];

// Whether the open file is standard output itself (fxset F > F, or >> F), which the
// run's line would go into.
bool is_standard_output(int fd) {
    struct stat file;
    return fstat(fd, &file) == 0 && fxset_is_standard_output(file);
}

FxsetFile read_file(const char *path) {
    FxsetFile file = {{file_text, 0}, nullptr, nullptr};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.failure = std::strerror(errno);
        return file;
    }
    if (is_standard_output(fd)) {
        file.failure = fxset_same_file_message;
        close(fd);
        return file;
    }
    while (file.text.length < sizeof file_text) {
        const ssize_t got =
            read(fd, file_text + file.text.length, sizeof file_text - file.text.length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            file.failure = std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        file.text.length += static_cast<size_t>(got);
    }
    close(fd);
    return file;
}

// The run's status once standard output is closed: 3 when it lost text, 128 + n when
// a held signal came meanwhile.
int finish(int status) {
    const int error = checked_stdout_finish();
    if (error != 0) {
        std::fprintf(stderr, "fxset: standard output: %s\n", std::strerror(error));
        status = status == FXSET_DONE ? FXSET_OUTPUT_FAILED : status;
    }
    const int signalled = held_signals_end_status();
    return signalled != 0 ? signalled : status;
}

} // namespace

int main(int argc, char **argv) {
    FxsetArgs args;
    std::string error;
    if (!fxset_read_options(argc - 1, argv + 1, &args, &error)) {
        std::fprintf(stderr, "fxset: %s\n", error.c_str());
        return FXSET_REFUSED;
    }
    if (args.help) {
        checked_stdout_write(usage);
        checked_stdout_write(fxset_options_usage().c_str());
        checked_stdout_write(usage_end);
        fxset_write_types(output);
        return finish(FXSET_DONE);
    }
    if (args.version) {
        checked_stdout_write("fxset " FXEDIT_VERSION "\n");
        return finish(FXSET_DONE);
    }
    if (!ports_open("fxset", args.force)) {
        return FXSET_REFUSED;
    }
    FxsetFile file = {{nullptr, 0}, nullptr, nullptr};
    const std::string quoted_name = args.file != nullptr ? message_quote_path(args.file) : "";
    if (args.file != nullptr) {
        file = read_file(args.file);
        file.quoted_name = quoted_name.c_str();
    }
    // The signals a terminal or a shell sends wait until the 47 registers are stored.
    held_signals_block();
    return finish(fxset_run(args, file, output));
}
