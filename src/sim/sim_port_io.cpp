// The port I/O seam over the simulated chip, with every transfer shown to the observer.
#include "chip/port_io.h"
#include "sim/sim_chip.h"

uint16_t port_read(uint16_t port) {
    const uint16_t value = sim_chip_read(&sim_bus.chip, port);
    if (sim_bus.observer != nullptr) {
        sim_bus.observer(sim_bus.observer_context, false, port, value);
    }
    return value;
}

void port_write(uint16_t port, uint16_t value) {
    if (sim_bus.observer != nullptr) {
        sim_bus.observer(sim_bus.observer_context, true, port, value);
    }
    sim_chip_write(&sim_bus.chip, port, value);
}
