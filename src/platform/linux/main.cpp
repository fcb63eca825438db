// fxedit for Linux: the editor on the real chip, in this terminal. Of the arguments only
// --help and --version, answered without touching a port, and --force are read; any
// other changes nothing.
#include <cstdio>
#include <cstring>

#include "fxedit_version.h"
#include "platform/linux/ports_open.h"
#include "platform/term/term_device.h"
#include "shell/driver.h"

namespace {

const char fxedit_usage[] =
    "usage: fxedit [--help | --version | --force]\n"
    "The effects processor editor for the EMU8000 chip of this PC, in this terminal.\n"
    "It needs the chip's I/O ports: an x86 Linux kernel, and root or CAP_SYS_RAWIO.\n"
    "It refuses to start while /proc/ioports gives those ports to another driver.\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --force    start even so\n"
    "Other arguments are ignored.\n";

} // namespace

int main(int argc, char **argv) {
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        force = force || std::strcmp(argv[i], "--force") == 0;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(fxedit_usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("fxedit %s\n", FXEDIT_VERSION);
            return 0;
        }
    }
    if (!ports_open("fxedit", force)) {
        return 2;
    }
    // The terminal is checked before the chip is looked for.
    if (!term_device_check("fxedit")) {
        return TERM_DEVICE_UNUSABLE;
    }
    term_device_init("fxedit");
    const RunResult result = driver_run(&term_device);
    term_device_finish();
    // A run the terminal ended (a signal, the terminal closed) was closed as after ESC.
    return result == RUN_DONE ? 0 : result == RUN_ENDED ? term_device_end_status() : 1;
}
