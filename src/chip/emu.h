// Access to the EMU8000's registers through its I/O ports, and detection of the chip.
#pragma once
#include <stdint.h>

#include "chip/emu_ports.h"
#include "chip/emu_register_ids.h"
#include "chip/port_io.h"

// Written only by emu_probe; read by every access.
extern EmuPorts emu_ports;

inline uint16_t emu_ptr_port() {
    return emu_ptr_port_of(emu_ports.data3);
}

// The ports of a run of register writes, found from emu_ports once for all of them: PTR,
// and the word port for each value of an id's bits 11..9 (data0, its high word, data1,
// DATA2, data3, its high word).
struct EmuWordPorts {
    uint16_t ptr;
    uint16_t data[6];
};
EmuWordPorts emu_word_ports();

constexpr unsigned emu_word_port_index(RegisterId id) {
    return (id >> 9) & 7;
}

// A register's access worked out from its id, at compile time for a table: what PTR gets
// and the index of its word port in EmuWordPorts.
struct EmuAccess {
    uint8_t pointer;
    uint8_t port;
};

constexpr EmuAccess emu_access(RegisterId id) {
    return {static_cast<uint8_t>(emu_pointer_value(id)),
            static_cast<uint8_t>(emu_word_port_index(id))};
}

// The writes of emu_write_word, through ports found beforehand; inlined into the loop that
// stores a register set, where a call would cost more than the work.
__attribute__((always_inline)) inline void
emu_write_word_through(const EmuWordPorts &ports, uint16_t value, EmuAccess access) {
    port_write(ports.ptr, access.pointer);
    port_write(ports.data[access.port], value);
}
// A double word's high half, right after emu_write_word_through wrote its low half: to the
// next port, with no pointer write between, as emu_write_dword writes both.
__attribute__((always_inline)) inline void
emu_write_high_word_through(const EmuWordPorts &ports, uint16_t value, EmuAccess access) {
    port_write(ports.data[access.port + 1], value);
}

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

// True when the chip answered at base, standard layout first, then compact; emu_ports
// then hold that layout's ports.
bool emu_probe(uint16_t base);
// True when the chip answered at one of the four bases, tried from the first.
bool emu_detect();
