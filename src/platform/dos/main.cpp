// FXEDIT.COM: the editor on the real chip, on the PC's own screen and keyboard. The
// command line DOS leaves in the program segment prefix is not read.
#include "platform/dos/dos_error.h"
#include "platform/dos/vga_device.h"
#include "shell/driver.h"

static_assert(RUN_DONE == 0 && RUN_NOT_DETECTED == 1, "the exit status is the run's result");

int main() {
    const int status = driver_run(&vga_device);
    return dos_output_checked("FXEDIT: standard output: ", status);
}
