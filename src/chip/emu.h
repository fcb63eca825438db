// Access to the EMU8000's registers through its I/O ports, and detection of the chip.
#pragma once
#include <stdint.h>

#include "chip/emu_ports.h"
#include "chip/emu_register_ids.h"

// The ports of the chip the run found: PTR, and the word port for each value of an id's
// bits 11..9 (data0, its high word, data1, DATA2, data3, its high word), as EmuAccess
// numbers them. Set by emu_use_ports (emu_probe calls it); read by every access.
struct EmuChip {
    uint16_t ptr;
    uint16_t word_ports[6];
};
extern EmuChip emu_chip;

void emu_use_ports(const EmuPorts &ports);

// Bits 11..9 of an id: its port and lane, the index of its word port in EmuChip.
constexpr unsigned emu_word_port_index(RegisterId id) {
    return (id >> 9) & 7;
}

// A register's access worked out from its id, for a table of accesses: what PTR gets
// and which of EmuChip's word ports it is reached through.
struct EmuAccess {
    uint8_t pointer;
    uint8_t port;
};

constexpr EmuAccess emu_access(RegisterId id) {
    return {static_cast<uint8_t>(emu_pointer_value(id)),
            static_cast<uint8_t>(emu_word_port_index(id))};
}

// A set of count registers written one after another, the i-th through
// accesses[i] with values[i]: PTR gets its pointer value, then its word port the word.
void emu_write_word_set(const EmuAccess *accesses, const uint16_t *values, uint8_t count);
// The same for 32-bit registers: the low word, then the high word on the next port with
// no pointer write between, as emu_write_dword writes them.
void emu_write_dword_set(const EmuAccess *accesses, const uint32_t *values, uint8_t count);

void emu_write_word(uint16_t value, RegisterId id);
uint16_t emu_read_word(RegisterId id);
void emu_write_dword(uint32_t value, RegisterId id);
uint32_t emu_read_dword(RegisterId id);

// A 32-bit write a word at a time around a wait for the chip: the pointer and the low
// word, then reads of PTR until bit 12 has been seen at 1 and then at 0, then the high
// word with no pointer write before it. False when the chip stopped answering (a wait
// reached its bound); the high word is written all the same.
bool emu_write_dword_after_wait(uint32_t value, RegisterId id);

// Replace one byte of a channel's 32-bit register on DATA0; the other three bytes
// go back as the chip returned them. Only the low 8 bits of level are used.
void emu_set_reverb_send(uint8_t channel, uint32_t level);
void emu_set_pan(uint8_t channel, uint32_t level);
void emu_set_chorus_send(uint8_t channel, uint32_t level);

// True when the chip answered at base, standard layout first, then compact; emu_chip
// then holds that layout's ports.
bool emu_probe(uint16_t base);
// True when the chip answered at one of the four bases, tried from the first.
bool emu_detect();
