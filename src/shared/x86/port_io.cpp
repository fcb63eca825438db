// The port I/O seam on the real chip: the in and out instructions, 16 bits wide.
#include "chip/port_io.h"

uint16_t port_read(uint16_t port) {
    uint16_t value;
    __asm__ volatile("inw %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void port_write(uint16_t port, uint16_t value) {
    __asm__ volatile("outw %0, %1" : : "a"(value), "Nd"(port));
}
