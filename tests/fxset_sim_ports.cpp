// fxset's own main over the simulated chip: the ports are granted at once, to a chip at
// 0x620 just powered up. For the tests, the environment may ask for a signal the
// program sends itself at its first port transfer (FXSET_SIM_SIGNAL, a number) and for
// the count of register writes, PTR aside, written to a file at exit (FXSET_SIM_WRITES).
#include <signal.h>

#include <cstdio>
#include <cstdlib>

#include "platform/linux/ports_open.h"
#include "sim/sim_chip.h"

namespace {

struct SimRun {
    int signal_number; // 0: none
    unsigned transfers, writes;
    const char *writes_file;
};

SimRun sim_run;

// PTR of either layout at any of the four bases, which detection writes wherever it looks.
bool is_ptr(uint16_t port) {
    for (unsigned base = EMU_FIRST_BASE; base <= EMU_LAST_BASE; base += EMU_BASE_STEP) {
        for (const EmuPorts &offsets : {EMU_STANDARD_OFFSETS, EMU_COMPACT_OFFSETS}) {
            if (port ==
                emu_ptr_port_of(emu_layout_ports(static_cast<uint16_t>(base), offsets).data3)) {
                return true;
            }
        }
    }
    return false;
}

void observe(void *, bool write, uint16_t port, uint16_t) {
    if (sim_run.transfers++ == 0 && sim_run.signal_number != 0) {
        raise(sim_run.signal_number);
    }
    sim_run.writes += write && !is_ptr(port);
}

void write_count() {
    if (FILE *file = std::fopen(sim_run.writes_file, "w")) {
        std::fprintf(file, "%u\n", sim_run.writes);
        std::fclose(file);
    }
}

} // namespace

bool ports_open(const char *, bool) {
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    const char *signal_text = std::getenv("FXSET_SIM_SIGNAL");
    sim_run.signal_number = signal_text != nullptr ? std::atoi(signal_text) : 0;
    sim_run.writes_file = std::getenv("FXSET_SIM_WRITES");
    if (sim_run.writes_file != nullptr) {
        std::atexit(write_count);
    }
    sim_bus.observer = observe;
    return true;
}
