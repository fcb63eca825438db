// A simulated EMU8000 behind the port I/O seam. It answers only at the six ports of
// the base and layout it is given; any other port reads 0xFFFF and ignores writes,
// as an empty ISA bus does.
#pragma once
#include <stdint.h>

#include "chip/emu_ports.h"
#include "chip/emu_register_ids.h"

enum SimDataPort : uint8_t {
    SIM_DATA0,
    SIM_DATA0_HIGH,
    SIM_DATA1,
    SIM_DATA2,
    SIM_DATA3,
    SIM_PORTS
};

struct SimChip {
    bool present;
    EmuPorts ports;  // the layout it answers at
    uint8_t pointer; // latched by a write to PTR
    bool ptr_stuck;  // bit 12 of PTR never changes
    uint16_t ptr_reads;
    bool reached;                   // a transfer reached one of its ports since power-up
    uint16_t words[SIM_PORTS][256]; // one word per data port and pointer value
};

// Observer of every transfer, in order; write is false for reads.
typedef void (*SimTransferObserver)(void *context, bool write, uint16_t port, uint16_t value);

struct SimBus {
    SimChip chip;
    SimTransferObserver observer;
    void *observer_context;
};

extern SimBus sim_bus;

// Power-up: a non-zero pattern that differs from register to register, with the three
// identification words as detection expects. present false leaves the bus empty.
void sim_chip_power_up(SimChip *chip, bool present, uint16_t base, bool compact, bool ptr_stuck);

// After power-up, a register starts from value instead of the pattern: a word access's
// word, or both words of a double-word access (the high one on the port above).
void sim_chip_set_word(SimChip *chip, RegisterId id, uint16_t value);
void sim_chip_set_dword(SimChip *chip, RegisterId id, uint32_t value);

// What a register holds now, read without a transfer: a word access's word, or both
// words of a double-word access.
uint16_t sim_chip_word(const SimChip *chip, RegisterId id);
uint32_t sim_chip_dword(const SimChip *chip, RegisterId id);

uint16_t sim_chip_read(SimChip *chip, uint16_t port);
void sim_chip_write(SimChip *chip, uint16_t port, uint16_t value);
