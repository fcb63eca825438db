#include "sim/sim_chip.h"

namespace {

enum : uint16_t { EMPTY_BUS = 0xFFFF, PTR_BUSY_BIT = 0x1000 };
// PTR's bit 12 changes every this many reads, as the chip's sample clock does.
enum : uint16_t { PTR_TOGGLE_READS = 3 };

// Which data port a port address is, or SIM_PORTS for PTR and SIM_PORTS + 1 for none.
unsigned port_slot(const SimChip *chip, uint16_t port) {
    if (!chip->present) {
        return SIM_PORTS + 1;
    }
    if (port == chip->data0) {
        return SIM_DATA0;
    }
    if (port == chip->data0 + 2) {
        return SIM_DATA0_HIGH;
    }
    if (port == chip->data1) {
        return SIM_DATA1;
    }
    if (port == (chip->data1 | 2)) {
        return SIM_DATA2;
    }
    if (port == chip->data3) {
        return SIM_DATA3;
    }
    if (port == chip->data3 + 2) {
        return SIM_PORTS;
    }
    return SIM_PORTS + 1;
}

} // namespace

SimBus sim_bus;

void sim_chip_power_up(SimChip *chip, bool present, uint16_t base, bool compact, bool ptr_stuck) {
    chip->present = present;
    chip->data0 = static_cast<uint16_t>(compact ? base + 4 : base);
    chip->data1 = static_cast<uint16_t>(compact ? base + 8 : base + 0x400);
    chip->data3 = static_cast<uint16_t>(compact ? base + 12 : base + 0x800);
    chip->pointer = 0;
    chip->ptr_stuck = ptr_stuck;
    chip->ptr_reads = 0;
    for (unsigned port = 0; port < SIM_PORTS; ++port) {
        for (unsigned pointer = 0; pointer < 256; ++pointer) {
            // The high nibble is never zero, so no word and no half of one reads 0.
            chip->words[port][pointer] = static_cast<uint16_t>(((port + 1) << 12) | (pointer << 4) |
                                                               ((pointer + port) & 0xF));
        }
    }
    chip->words[SIM_DATA3][0xE0] = 0x5E0C; // 0x7800: low four bits 0xC
    chip->words[SIM_DATA1][0x3D] = 0x3D58; // 0x141D: mask 0x7E gives 0x58
    chip->words[SIM_DATA1][0x3E] = 0x3E03; // 0x141E: both low bits set
}

uint16_t sim_chip_read(SimChip *chip, uint16_t port) {
    const unsigned slot = port_slot(chip, port);
    if (slot < SIM_PORTS) {
        return chip->words[slot][chip->pointer];
    }
    if (slot == SIM_PORTS) {
        if (!chip->ptr_stuck) {
            ++chip->ptr_reads;
        }
        const bool busy = (chip->ptr_reads / PTR_TOGGLE_READS) & 1;
        return static_cast<uint16_t>(chip->pointer | (busy ? PTR_BUSY_BIT : 0));
    }
    return EMPTY_BUS;
}

void sim_chip_write(SimChip *chip, uint16_t port, uint16_t value) {
    const unsigned slot = port_slot(chip, port);
    if (slot < SIM_PORTS) {
        chip->words[slot][chip->pointer] = value;
    } else if (slot == SIM_PORTS) {
        chip->pointer = static_cast<uint8_t>(value & 0xFF);
    }
}
