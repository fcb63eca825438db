// fxset for Linux: FXSET on the real chip, from a shell. The ports are had as fxedit
// has them, after the same /proc/ioports check; the settings file is read after the
// set-user-id privilege is given up, with the rights of the user who ran it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fx/fx_settings.h"
#include "fxedit_version.h"
#include "platform/linux/ports_open.h"
#include "platform/posix/write_all.h"
#include "shell/fxset.h"

namespace {

void write_out(const char *text) {
    write_all(STDOUT_FILENO, text, std::strlen(text));
}

void write_err(const char *text) {
    write_all(STDERR_FILENO, text, std::strlen(text));
}

const FxsetOutput output = {write_out, write_err};

const char usage[] =
    "usage: fxset [FILE] [--chorus TYPE] [--reverb TYPE] [--bass LEVEL] [--treble LEVEL]\n"
    "       fxset --help | --version\n"
    "Shows the EMU8000's effects registers as a settings file, or sets them from a\n"
    "settings file and the factory types; the file first, then the types.\n"
    "  fxset > myhall.fx               save what the chip holds\n"
    "  fxset myhall.fx                 set what the file gives\n"
    "  fxset --reverb 'Hall 2' -b +4   a reverb type and a bass level\n"
    "  -c, --chorus TYPE   a chorus type, by its number or its name\n"
    "  -r, --reverb TYPE   a reverb type\n"
    "  -b, --bass LEVEL    the bass level (the treble stays)\n"
    "  -t, --treble LEVEL  the treble level (the bass stays)\n"
    "  --force             go on while /proc/ioports gives the chip's ports to another driver\n"
    "  --help, --version   this text, the version\n"
    "It needs the chip's I/O ports: an x86 Linux kernel, and root or CAP_SYS_RAWIO.\n";

// The file's bytes, one more than a settings file may hold at most.
char file_text[FX_SETTINGS_MAX_BYTES + 1];

FxsetFile read_file(const char *path) {
    FxsetFile file = {file_text, 0, nullptr};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.failure = std::strerror(errno);
        return file;
    }
    while (file.length < sizeof file_text) {
        const ssize_t got = read(fd, file_text + file.length, sizeof file_text - file.length);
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
        file.length += static_cast<size_t>(got);
    }
    close(fd);
    return file;
}

// The signals a terminal or a shell sends wait until the 47 registers are stored.
void hold_signals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
        sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

} // namespace

int main(int argc, char **argv) {
    FxsetArgs args;
    FxsetArgsError error;
    if (!fxset_parse_args(argc - 1, argv + 1, FXSET_LINUX, &args, &error)) {
        std::fprintf(stderr, "fxset: %s\n", error.message);
        return FXSET_REFUSED;
    }
    if (args.help) {
        std::fputs(usage, stdout);
        std::fflush(stdout);
        fxset_write_types(output);
        return FXSET_DONE;
    }
    if (args.version) {
        std::printf("fxset %s\n", FXEDIT_VERSION);
        return FXSET_DONE;
    }
    if (!ports_open("fxset", args.force)) {
        return FXSET_REFUSED;
    }
    FxsetFile file = {nullptr, 0, nullptr};
    if (args.file != nullptr) {
        file = read_file(args.file);
    }
    hold_signals();
    return fxset_run("fxset", args, file, output);
}
