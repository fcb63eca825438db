// Register ids: how one names a register of one channel and the port it is reached
// through, and the chip's registers this program uses outside the effects table, by
// the chip documentation's names where it gives one.
#pragma once
#include <stdint.h>

// Bits 14..12 register number, 11..10 port index (0 data0, 1 data1, 2 data3),
// bit 9 lane (a word access through data1 reaches DATA2), bits 4..0 channel.
typedef uint16_t RegisterId;

// The port bits of an id.
enum : RegisterId {
    EMU_ON_DATA0 = 0x0000,
    EMU_ON_DATA1 = 0x0400,
    EMU_ON_DATA3 = 0x0800,
    EMU_LANE_BIT = 0x0200,
    EMU_ON_DATA2 = EMU_ON_DATA1 | EMU_LANE_BIT,
};

constexpr RegisterId emu_register(unsigned number, RegisterId port, unsigned channel) {
    return static_cast<RegisterId>(number << 12 | port | channel);
}

// 0 data0, 1 data1 (DATA2 with the lane bit), 2 data3.
constexpr unsigned emu_port_index(RegisterId id) {
    return (id >> 10) & 3;
}

// A voice register of one channel: its channel-0 id with the channel ORed in.
constexpr RegisterId emu_channel(RegisterId voice_register, unsigned channel) {
    return static_cast<RegisterId>(voice_register | channel);
}

// What an access writes to PTR: register number in bits 7..5, channel in bits 4..0.
constexpr uint16_t emu_pointer_value(RegisterId id) {
    return static_cast<uint16_t>(((id >> 7) & 0xE0) | (id & 0x1F));
}

// Voice registers, as channel 0's ids; the fields are those this program relies on.
enum : RegisterId {
    EMU_CPF = emu_register(0, EMU_ON_DATA0, 0),     // current pitch and fraction
    EMU_PTRX = emu_register(1, EMU_ON_DATA0, 0),    // pitch target; reverb send in 15..8
    EMU_VTFT = emu_register(3, EMU_ON_DATA0, 0),    // volume and filter cutoff targets
    EMU_PSST = emu_register(6, EMU_ON_DATA0, 0),    // pan in 31..24, loop start in 23..0
    EMU_CSL = emu_register(7, EMU_ON_DATA0, 0),     // chorus send in 31..24, loop end in 23..0
    EMU_CCCA = emu_register(0, EMU_ON_DATA1, 0),    // start address in 23..0
    EMU_DCYSUSV = emu_register(5, EMU_ON_DATA1, 0), // volume envelope: note on and release
    EMU_IP = emu_register(0, EMU_ON_DATA3, 0),      // initial pitch
    EMU_IFATN = emu_register(1, EMU_ON_DATA3, 0),   // attenuation in the low byte
};

// Registers of the chip as a whole, each at its fixed channel.
enum : RegisterId {
    // Register 7 on DATA3, channel 0: its low four bits read 0xC on the chip.
    EMU_ID = emu_register(7, EMU_ON_DATA3, 0),
    EMU_HWCF1 = emu_register(1, EMU_ON_DATA1, 29), // hardware configuration 1
    EMU_HWCF2 = emu_register(1, EMU_ON_DATA1, 30), // hardware configuration 2
    // Register 1 on DATA1, channel 28: cleared when the FM pass-through voices start.
    EMU_DATA1_REG1_CH28 = emu_register(1, EMU_ON_DATA1, 28),
};
