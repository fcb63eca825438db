#include "sim/sim_chip.h"

#include "chip/emu_register_ids.h"

namespace {

enum : uint16_t { EMPTY_BUS = 0xFFFF };
// PTR's bit 12 changes every this many reads, as the chip's sample clock does.
enum : uint16_t { PTR_TOGGLE_READS = 3 };

// Which data port a port address is, or SIM_PORTS for PTR and SIM_PORTS + 1 for none.
unsigned slot_of(const SimChip *chip, uint16_t port) {
    if (!chip->present) {
        return SIM_PORTS + 1;
    }
    const EmuPorts &ports = chip->ports;
    if (port == ports.data0) {
        return SIM_DATA0;
    }
    if (port == emu_high_port(ports.data0)) {
        return SIM_DATA0_HIGH;
    }
    if (port == ports.data1) {
        return SIM_DATA1;
    }
    if (port == emu_data2_port(ports.data1)) {
        return SIM_DATA2;
    }
    if (port == ports.data3) {
        return SIM_DATA3;
    }
    if (port == emu_ptr_port_of(ports.data3)) {
        return SIM_PORTS;
    }
    return SIM_PORTS + 1;
}

// The slot a transfer at port reaches; one of the chip's six ports marks it reached.
unsigned port_slot(SimChip *chip, uint16_t port) {
    const unsigned slot = slot_of(chip, port);
    if (slot <= SIM_PORTS) {
        chip->reached = true;
    }
    return slot;
}

// The data port a register's word access reaches.
unsigned register_slot(RegisterId id) {
    const unsigned port_index = emu_port_index(id);
    return port_index == 0       ? SIM_DATA0
           : port_index == 2     ? SIM_DATA3
           : (id & EMU_LANE_BIT) ? SIM_DATA2
                                 : SIM_DATA1;
}

// The word a register's word read gets.
uint16_t &register_word(SimChip *chip, RegisterId id) {
    return chip->words[register_slot(id)][emu_pointer_value(id)];
}

// The high word of a double-word register is where emu_high_port of the id's port
// reaches: DATA0's upper half, or DATA2 above DATA1.
unsigned high_slot(RegisterId low_id) {
    if (emu_port_index(low_id) == 0) {
        return SIM_DATA0_HIGH;
    }
    return register_slot(static_cast<RegisterId>(low_id | EMU_LANE_BIT));
}

RegisterId low_id_of(RegisterId id) {
    return static_cast<RegisterId>(id & ~EMU_LANE_BIT);
}

} // namespace

SimBus sim_bus;

void sim_chip_power_up(SimChip *chip, bool present, uint16_t base, bool compact, bool ptr_stuck) {
    chip->present = present;
    chip->ports = emu_layout_ports(base, compact ? EMU_COMPACT_OFFSETS : EMU_STANDARD_OFFSETS);
    chip->pointer = 0;
    chip->ptr_stuck = ptr_stuck;
    chip->ptr_reads = 0;
    chip->reached = false;
    for (unsigned port = 0; port < SIM_PORTS; ++port) {
        for (unsigned pointer = 0; pointer < 256; ++pointer) {
            // The high nibble is never zero, so no word and no half of one reads 0.
            chip->words[port][pointer] = static_cast<uint16_t>(((port + 1) << 12) | (pointer << 4) |
                                                               ((pointer + port) & 0xF));
        }
    }
    register_word(chip, EMU_ID) = 0x5E0C;    // low four bits 0xC
    register_word(chip, EMU_HWCF1) = 0x3D58; // mask 0x7E gives 0x58
    register_word(chip, EMU_HWCF2) = 0x3E03; // both low bits set
}

void sim_chip_set_word(SimChip *chip, RegisterId id, uint16_t value) {
    register_word(chip, id) = value;
}

void sim_chip_set_dword(SimChip *chip, RegisterId id, uint32_t value) {
    const RegisterId low_id = low_id_of(id);
    register_word(chip, low_id) = static_cast<uint16_t>(value & 0xFFFF);
    chip->words[high_slot(low_id)][emu_pointer_value(low_id)] = static_cast<uint16_t>(value >> 16);
}

uint16_t sim_chip_word(const SimChip *chip, RegisterId id) {
    return chip->words[register_slot(id)][emu_pointer_value(id)];
}

uint32_t sim_chip_dword(const SimChip *chip, RegisterId id) {
    const RegisterId low_id = low_id_of(id);
    const uint32_t high = chip->words[high_slot(low_id)][emu_pointer_value(low_id)];
    return high << 16 | sim_chip_word(chip, low_id);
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
        return static_cast<uint16_t>(chip->pointer | (busy ? EMU_PTR_BIT_12 : 0));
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
