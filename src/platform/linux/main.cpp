// fxedit for Linux: the editor on the real chip, in this terminal. Of the arguments only
// --help and --version are read, and answered without touching a port; any other changes
// nothing.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fxedit_version.h"
#include "platform/linux/port_access.h"
#include "platform/term/term_device.h"
#include "shell/driver.h"

namespace {

const char fxedit_usage[] =
    "usage: fxedit [--help | --version]\n"
    "The effects processor editor for the EMU8000 chip of this PC, in this terminal.\n"
    "It needs the chip's I/O ports: an x86 Linux kernel, and root or CAP_SYS_RAWIO.\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "Other arguments are ignored.\n";

// Why the ports could not be had, in words that say what to do about it.
std::string port_refusal(int error) {
    const std::string prefix = "fxedit: no access to the I/O ports: ";
    if (error == ENOSYS) {
        return prefix + "this kernel has no ioperm (ENOSYS): it is not an x86 kernel, or a "
                        "container or virtual machine that does not offer the call";
    }
    if (error == EPERM) {
        return prefix + "permission denied (EPERM): run it as root or give it CAP_SYS_RAWIO";
    }
    return prefix + std::strerror(error);
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(fxedit_usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("fxedit %s\n", FXEDIT_VERSION);
            return 0;
        }
    }
    switch (port_access_open()) {
    case PORT_ACCESS_GRANTED:
        break;
    case PORT_ACCESS_REFUSED:
        std::fprintf(stderr, "%s\n", port_refusal(errno).c_str());
        return 2;
    case PORT_ACCESS_PRIVILEGE_KEPT:
        // Running on with the set-user-id privilege would hand the user more than the ports.
        std::fprintf(stderr, "fxedit: cannot give up the set-user-id privilege (%s); not running\n",
                     std::strerror(errno));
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
