// FXEDIT.COM: the editor on the real chip, on the PC's own screen and keyboard. The
// command line DOS leaves in the program segment prefix is not read.
#include "platform/dos/dos_error.h"
#include "platform/dos/vga_device.h"
#include "shell/driver.h"

static_assert(RUN_DONE == 0 && RUN_NOT_DETECTED == 1, "the exit status is the run's result");

int main() {
    const RunResult result = driver_run(&vga_device);
    // The status is the run's result, but a chip that stopped answering ends 1 as one not
    // found does. The VGA device never ends a run early.
    const int status = result == RUN_NOT_ANSWERING ? int{RUN_NOT_DETECTED} : int{result};
    return dos_output_checked("FXEDIT: standard output: ", status);
}
