// Word and double-word register access, a double-word write around a wait for the chip,
// and the byte-field updates of DATA0 registers.
#include "chip/emu.h"

#include "chip/port_io.h"

EmuPorts emu_ports;

namespace {

// The port index of an id selects a field of EmuPorts by its position.
uint16_t EmuPorts::*const port_fields[3] = {&EmuPorts::data0, &EmuPorts::data1, &EmuPorts::data3};

// The two helpers every register access runs are inlined: an editor pass makes 98
// register transfers, and the calls would cost more than the work.
__attribute__((always_inline)) inline uint16_t selected_port(RegisterId id) {
    return emu_ports.*port_fields[emu_port_index(id)];
}

uint16_t word_port(RegisterId id) {
    return static_cast<uint16_t>(selected_port(id) | ((id & EMU_LANE_BIT) ? 2 : 0));
}

__attribute__((always_inline)) inline void select_register(uint16_t pointer) {
    port_write(emu_ptr_port(), pointer);
}

// The pointer values of channel 0's registers that hold the three byte fields.
enum : uint16_t {
    REVERB_SEND_POINTER = emu_pointer_value(EMU_PTRX),
    PAN_POINTER = emu_pointer_value(EMU_PSST),
    CHORUS_SEND_POINTER = emu_pointer_value(EMU_CSL),
};

// Both halves are written back on every call, the low half before the high half is read.
void set_byte_field(uint16_t pointer, bool high_half, uint32_t level) {
    const uint16_t byte = static_cast<uint16_t>((level & 0xFF) << 8);
    const uint16_t low_port = emu_ports.data0;
    const uint16_t high_port = emu_high_port(emu_ports.data0);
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

// A working chip flips bit 12 of PTR within a few reads. The bound is 2,000,000 reads
// per wait: about two seconds on the ISA bus (a port read takes about a microsecond),
// so only a chip that stopped answering reaches it.
const uint32_t PTR_POLL_BOUND = 2000000;

// Reads PTR until bit 12 has been seen at 1, then until it is seen at 0; false when
// either wait reached its bound (the second wait runs all the same).
bool wait_for_ptr_bit_12_cycle(uint16_t ptr_port) {
    bool answered = true;
    uint16_t wanted = EMU_PTR_BIT_12;
    for (;;) {
        for (uint32_t reads = PTR_POLL_BOUND; (port_read(ptr_port) & EMU_PTR_BIT_12) != wanted;) {
            if (--reads == 0) {
                answered = false;
                break;
            }
        }
        if (wanted == 0) {
            return answered;
        }
        wanted = 0;
    }
}

} // namespace

EmuWordPorts emu_word_ports() {
    const uint16_t data0 = emu_ports.data0, data1 = emu_ports.data1, data3 = emu_ports.data3;
    return {
        emu_ptr_port(),
        {data0, emu_high_port(data0), data1, emu_data2_port(data1), data3, emu_high_port(data3)}};
}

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
    port_write(emu_high_port(port), static_cast<uint16_t>(value >> 16));
}

bool emu_write_dword_after_wait(uint32_t value, RegisterId id) {
    const uint16_t port = selected_port(id);
    const uint16_t ptr_port = emu_ptr_port();
    port_write(ptr_port, emu_pointer_value(id));
    port_write(port, static_cast<uint16_t>(value & 0xFFFF));
    const bool answered = wait_for_ptr_bit_12_cycle(ptr_port);
    port_write(emu_high_port(port), static_cast<uint16_t>(value >> 16));
    return answered;
}

uint32_t emu_read_dword(RegisterId id) {
    const uint16_t port = selected_port(id);
    select_register(emu_pointer_value(id));
    const uint32_t low = port_read(port);
    const uint32_t high = port_read(emu_high_port(port));
    return (high << 16) | low;
}

void emu_set_reverb_send(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(REVERB_SEND_POINTER | (channel & 0x1F)), false, level);
}

void emu_set_pan(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(PAN_POINTER | (channel & 0x1F)), true, level);
}

void emu_set_chorus_send(uint8_t channel, uint32_t level) {
    set_byte_field(static_cast<uint16_t>(CHORUS_SEND_POINTER | (channel & 0x1F)), true, level);
}
