// The port I/O seam: one 16-bit transfer with one I/O port, made at once.
// Each executable links exactly one implementation (real ports or the simulated chip).
#pragma once
#include <stdint.h>

uint16_t port_read(uint16_t port);
void port_write(uint16_t port, uint16_t value);
