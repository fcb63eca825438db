// Word and double-word register access, and the byte-field updates of DATA0 registers.
#include "chip/emu.h"

#include "chip/port_io.h"

EmuPorts emu_ports;

namespace {

// The port index of an id selects a field of EmuPorts by its position.
uint16_t EmuPorts::*const port_fields[3] = {&EmuPorts::data0, &EmuPorts::data1, &EmuPorts::data3};

// The two helpers every register access runs are inlined: an editor pass makes 98
// register transfers, and the calls would cost more than the work.
__attribute__((always_inline)) inline uint16_t selected_port(RegisterId id) {
    return emu_ports.*port_fields[(id >> 10) & 3];
}

uint16_t word_port(RegisterId id) {
    return static_cast<uint16_t>(selected_port(id) | ((id & 0x0200) ? 2 : 0));
}

// Register number in bits 7..5, channel in bits 4..0.
uint16_t emu_pointer_value(RegisterId id) {
    return static_cast<uint16_t>(((id >> 7) & 0xE0) | (id & 0x1F));
}

__attribute__((always_inline)) inline void select_register(uint16_t pointer) {
    port_write(emu_ptr_port(), pointer);
}

// Both halves are written back on every call, the low half before the high half is read.
void set_byte_field(uint16_t pointer, bool high_half, uint32_t level) {
    const uint16_t byte = static_cast<uint16_t>((level & 0xFF) << 8);
    const uint16_t low_port = emu_ports.data0;
    const uint16_t high_port = static_cast<uint16_t>(emu_ports.data0 + 2);
    select_register(pointer);
    uint16_t low = port_read(low_port);
    if (!high_half) {
        low = static_cast<uint16_t>((low & 0x00FF) | byte);
    }
    port_write(low_port, low);
    uint16_t high = port_read(high_port);
    if (high_half) {
        high = static_cast<uint16_t>((high & 0x00FF) | byte);
    }
    port_write(high_port, high);
}

} // namespace

void emu_write_word(uint16_t value, RegisterId id) {
    select_register(emu_pointer_value(id));
    port_write(word_port(id), value);
}

uint16_t emu_read_word(RegisterId id) {
    select_register(emu_pointer_value(id));
    return port_read(word_port(id));
}

void emu_write_dword(uint32_t value, RegisterId id) {
    const uint16_t port = selected_port(id);
    select_register(emu_pointer_value(id));
    port_write(port, static_cast<uint16_t>(value & 0xFFFF));
    port_write(static_cast<uint16_t>(port + 2), static_cast<uint16_t>(value >> 16));
}

uint32_t emu_read_dword(RegisterId id) {
    const uint16_t port = selected_port(id);
    select_register(emu_pointer_value(id));
    const uint32_t low = port_read(port);
    const uint32_t high = port_read(static_cast<uint16_t>(port + 2));
    return (high << 16) | low;
}

void emu_set_reverb_send(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(0x20 | (channel & 0x1F)), false, level);
}

void emu_set_pan(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(0xC0 | (channel & 0x1F)), true, level);
}

void emu_set_chorus_send(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(0xE0 | (channel & 0x1F)), true, level);
}
