// FXSIM.COM: FXEDIT.COM with the simulated chip in place of the I/O ports, answering at
// 0x620 in the standard layout, for trying the editor in DOS without the card.
#include "platform/dos/dos_error.h"
#include "platform/dos/vga_device.h"
#include "shell/driver.h"

static_assert(RUN_DONE == 0 && RUN_NOT_DETECTED == 1, "the exit status is the run's result");
#include "sim/sim_chip.h"

int main() {
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    const RunResult result = driver_run(&vga_device);
    // The status is the run's result, but a chip that stopped answering ends 1 as one not
    // found does. The VGA device never ends a run early.
    const int status = result == RUN_NOT_ANSWERING ? int{RUN_NOT_DETECTED} : int{result};
    return dos_output_checked("FXSIM: standard output: ", status);
}
