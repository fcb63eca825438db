// Access to the EMU8000's registers through its I/O ports, and detection of the chip.
#pragma once
#include <stdint.h>

// Bits 14..12 register number, 11..10 port index (0 data0, 1 data1, 2 data3),
// bit 9 lane (a word access through data1 reaches DATA2), bits 4..0 channel.
typedef uint16_t RegisterId;

struct EmuPorts {
    uint16_t data0;
    uint16_t data1;
    uint16_t data3;
};

// Written only by emu_probe; read by every access.
extern EmuPorts emu_ports;

inline uint16_t emu_ptr_port() {
    return static_cast<uint16_t>(emu_ports.data3 + 2);
}

void emu_write_word(uint16_t value, RegisterId id);
uint16_t emu_read_word(RegisterId id);
void emu_write_dword(uint32_t value, RegisterId id);
uint32_t emu_read_dword(RegisterId id);

// Replace one byte of a channel's 32-bit register on DATA0; the other three bytes
// go back as the chip returned them. Only the low 8 bits of level are used.
void emu_set_reverb_send(uint8_t channel, uint32_t level);
void emu_set_pan(uint8_t channel, uint32_t level);
void emu_set_chorus_send(uint8_t channel, uint32_t level);

// True when the chip answered at base, standard layout first, then compact; emu_ports
// then hold that layout's ports.
bool emu_probe(uint16_t base);
// True when the chip answered at one of 0x620, 0x640, 0x660, 0x680.
bool emu_detect();
