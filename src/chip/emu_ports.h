// The chip's I/O ports: the four bases its card can be set to, the two layouts of the
// ports around a base, and the ports that follow from the three a layout places.
// Shared by chip access, the simulated chip and the platforms that open the ports.
#pragma once
#include <stdint.h>

// 0x620, 0x640, 0x660 and 0x680, tried in this order.
enum : uint16_t { EMU_FIRST_BASE = 0x620, EMU_BASE_STEP = 0x20, EMU_BASE_COUNT = 4 };
enum : uint16_t {
    EMU_LAST_BASE = EMU_FIRST_BASE + (EMU_BASE_COUNT - 1) * EMU_BASE_STEP,
    EMU_BASES_END = EMU_FIRST_BASE + EMU_BASE_COUNT * EMU_BASE_STEP,
};

inline bool emu_base_valid(unsigned base) {
    return base >= EMU_FIRST_BASE && base <= EMU_LAST_BASE &&
           (base - EMU_FIRST_BASE) % EMU_BASE_STEP == 0;
}

// Port addresses of DATA0, DATA1 and DATA3, or their offsets from a base.
struct EmuPorts {
    uint16_t data0;
    uint16_t data1;
    uint16_t data3;
};

// Standard: DATA1 and DATA3 0x400 and 0x800 above DATA0 at the base. Compact: all of
// them within the base's 16 bytes. Bit 1 of DATA1 is clear in both, and each port
// starts a 32-bit pair.
constexpr EmuPorts EMU_STANDARD_OFFSETS = {0x000, 0x400, 0x800};
constexpr EmuPorts EMU_COMPACT_OFFSETS = {0x004, 0x008, 0x00C};

inline EmuPorts emu_layout_ports(uint16_t base, const EmuPorts &offsets) {
    return {static_cast<uint16_t>(base + offsets.data0),
            static_cast<uint16_t>(base + offsets.data1),
            static_cast<uint16_t>(base + offsets.data3)};
}

// The high word of a 32-bit pair.
inline uint16_t emu_high_port(uint16_t port) {
    return static_cast<uint16_t>(port + 2);
}
// DATA2 is DATA1 with bit 1 set, PTR the high word of DATA3's pair.
inline uint16_t emu_data2_port(uint16_t data1) {
    return static_cast<uint16_t>(data1 | 2);
}
inline uint16_t emu_ptr_port_of(uint16_t data3) {
    return emu_high_port(data3);
}

// Bit 12 of a word read from PTR: a working chip turns it on and off as it runs.
enum : uint16_t { EMU_PTR_BIT_12 = 0x1000 };
