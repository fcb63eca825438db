// Word and double-word register access, a double-word write around a wait for the chip,
// and the byte-field updates of DATA0 registers.
#include "chip/emu.h"

#include "chip/port_io.h"

EmuChip emu_chip;

// Each port of the layout starts a pair; DATA2, DATA1 with bit 1 set, is DATA1's high
// word, since bit 1 of DATA1 is clear.
void emu_use_ports(const EmuPorts &ports) {
    const uint16_t pairs[3] = {ports.data0, ports.data1, ports.data3};
    for (uint8_t pair = 0; pair < 3; ++pair) {
        emu_chip.word_ports[2 * pair] = pairs[pair];
        emu_chip.word_ports[2 * pair + 1] = emu_high_port(pairs[pair]);
    }
    emu_chip.ptr = emu_ptr_port_of(ports.data3);
}

namespace {

// Writes what PTR gets for the id and returns the port the id names, the low word of its
// pair.
uint16_t select_register(RegisterId id) {
    port_write(emu_chip.ptr, emu_pointer_value(id));
    return emu_chip.word_ports[2 * emu_port_index(id)];
}

// A word access on data1 with the lane bit reaches DATA2.
uint16_t word_port(uint16_t port, RegisterId id) {
    return static_cast<uint16_t>(port | ((id & EMU_LANE_BIT) ? 2 : 0));
}

// Both halves are written back on every call, the low half before the high half is read.
void set_byte_field(RegisterId id, bool high_half, uint32_t level) {
    const uint16_t byte = static_cast<uint16_t>((level & 0xFF) << 8);
    uint16_t port = select_register(id);
    for (uint8_t half = 0; half < 2; ++half, port = emu_high_port(port)) {
        uint16_t word = port_read(port);
        if (half == high_half) {
            word = static_cast<uint16_t>((word & 0x00FF) | byte);
        }
        port_write(port, word);
    }
}

// A working chip flips bit 12 of PTR within a few reads. The bound is 2,000,000 reads
// per wait: about two seconds on the ISA bus (a port read takes about a microsecond),
// so only a chip that stopped answering reaches it.
const uint32_t PTR_POLL_BOUND = 2000000;

// Reads PTR until bit 12 reads as wanted; false when the bound was reached first.
bool wait_for_ptr_bit_12(uint16_t ptr_port, uint16_t wanted) {
    for (uint32_t reads = 0; reads < PTR_POLL_BOUND; ++reads) {
        if ((port_read(ptr_port) & EMU_PTR_BIT_12) == wanted) {
            return true;
        }
    }
    return false;
}

// Reads PTR until bit 12 has been seen at 1, then until it is seen at 0; false when
// either wait reached its bound (the second wait runs all the same).
bool wait_for_ptr_bit_12_cycle(uint16_t ptr_port) {
    const bool rose = wait_for_ptr_bit_12(ptr_port, EMU_PTR_BIT_12);
    const bool fell = wait_for_ptr_bit_12(ptr_port, 0);
    return rose && fell;
}

} // namespace

// The sets are every editor pass's inner loops. Each tests its count after a register,
// behind one test for an empty set: the DOS build's optimiser would otherwise test at
// the top and jump back from the bottom, an instruction more a register.
void emu_write_word_set(const EmuAccess *accesses, const uint16_t *values, uint8_t count) {
    if (count == 0) {
        return;
    }
    uint8_t i = 0;
    do {
        port_write(emu_chip.ptr, accesses[i].pointer);
        port_write(emu_chip.word_ports[accesses[i].port], values[i]);
    } while (++i != count);
}

void emu_write_dword_set(const EmuAccess *accesses, const uint32_t *values, uint8_t count) {
    if (count == 0) {
        return;
    }
    uint8_t i = 0;
    do {
        const uint8_t port = accesses[i].port;
        port_write(emu_chip.ptr, accesses[i].pointer);
        port_write(emu_chip.word_ports[port], static_cast<uint16_t>(values[i] & 0xFFFF));
        port_write(emu_chip.word_ports[port + 1], static_cast<uint16_t>(values[i] >> 16));
    } while (++i != count);
}

void emu_write_word(uint16_t value, RegisterId id) {
    port_write(word_port(select_register(id), id), value);
}

uint16_t emu_read_word(RegisterId id) {
    return port_read(word_port(select_register(id), id));
}

void emu_write_dword(uint32_t value, RegisterId id) {
    const uint16_t port = select_register(id);
    port_write(port, static_cast<uint16_t>(value & 0xFFFF));
    port_write(emu_high_port(port), static_cast<uint16_t>(value >> 16));
}

bool emu_write_dword_after_wait(uint32_t value, RegisterId id) {
    const uint16_t port = select_register(id);
    port_write(port, static_cast<uint16_t>(value & 0xFFFF));
    const bool answered = wait_for_ptr_bit_12_cycle(emu_chip.ptr);
    port_write(emu_high_port(port), static_cast<uint16_t>(value >> 16));
    return answered;
}

uint32_t emu_read_dword(RegisterId id) {
    const uint16_t port = select_register(id);
    const uint32_t low = port_read(port);
    const uint32_t high = port_read(emu_high_port(port));
    return (high << 16) | low;
}

// The byte fields are on DATA0 registers, whose channel the id carries.
void emu_set_reverb_send(uint8_t channel, uint32_t level) {
    set_byte_field(emu_channel(EMU_PTRX, channel & 0x1F), false, level);
}

void emu_set_pan(uint8_t channel, uint32_t level) {
    set_byte_field(emu_channel(EMU_PSST, channel & 0x1F), true, level);
}

void emu_set_chorus_send(uint8_t channel, uint32_t level) {
    set_byte_field(emu_channel(EMU_CSL, channel & 0x1F), true, level);
}
