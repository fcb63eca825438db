// FXSIM.COM: FXEDIT.COM with the simulated chip in place of the I/O ports, answering at
// 0x620 in the standard layout, for trying the editor in DOS without the card.
#include "platform/dos/dos_error.h"
#include "platform/dos/vga_device.h"
#include "shell/driver.h"
#include "sim/sim_chip.h"

static_assert(RUN_DONE == 0 && RUN_NOT_DETECTED == 1, "the exit status is the run's result");

int main() {
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    const int status = driver_run(&vga_device);
    return dos_output_checked("FXSIM: standard output: ", status);
}
