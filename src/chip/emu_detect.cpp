// Detection: which of the four bases, in which port layout, the chip answers at.
#include "chip/emu.h"

namespace {

void set_layout(uint16_t data0, uint16_t data1, uint16_t data3) {
    emu_ports.data0 = data0;
    emu_ports.data1 = data1;
    emu_ports.data3 = data3;
}

// Three identification words; the first read of 0x7800 is discarded by design,
// only the second is tested.
bool identification_test() {
    emu_read_word(0x7800);
    if ((emu_read_word(0x7800) & 0x000F) != 0x000C) {
        return false;
    }
    if ((emu_read_word(0x141D) & 0x007E) != 0x0058) {
        return false;
    }
    return (emu_read_word(0x141E) & 0x0003) == 0x0003;
}

} // namespace

bool emu_probe(uint16_t base) {
    set_layout(base, static_cast<uint16_t>(base + 0x400), static_cast<uint16_t>(base + 0x800));
    if (identification_test()) {
        return true;
    }
    set_layout(static_cast<uint16_t>(base + 4), static_cast<uint16_t>(base + 8),
               static_cast<uint16_t>(base + 12));
    return identification_test();
}

bool emu_detect() {
    for (uint16_t base = 0x620; base < 0x6A0; base = static_cast<uint16_t>(base + 0x20)) {
        if (emu_probe(base)) {
            return true;
        }
    }
    return false;
}
