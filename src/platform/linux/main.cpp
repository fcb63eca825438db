// fxedit for Linux: the editor on the real chip, in this terminal. Arguments are not read.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/port_access.h"
#include "platform/term/term_device.h"
#include "shell/driver.h"

namespace {

// The terminal ended the run at a key wait (a signal, a closed terminal): the chip is
// written back as on ESC.
[[noreturn]] void terminal_ended(int status) {
    driver_write_back();
    std::exit(status);
}

} // namespace

int main() {
    if (!port_access_open()) {
        std::fprintf(stderr,
                     "fxedit: no access to the I/O ports (%s); it needs root or CAP_SYS_RAWIO\n",
                     std::strerror(errno));
        return 2;
    }
    // The terminal is checked before the chip is looked for.
    if (!term_device_check("fxedit")) {
        return TERM_DEVICE_UNUSABLE;
    }
    term_device_init("fxedit", terminal_ended);
    const RunResult result = driver_run(&term_device);
    term_device_finish();
    return result == RUN_DONE ? 0 : 1;
}
