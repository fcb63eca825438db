// Detection: which of the four bases, in which port layout, the chip answers at.
#include "chip/emu.h"

namespace {

// Three identification words; the first read of the id register is discarded by
// design, only the second is tested.
bool identification_test() {
    emu_read_word(EMU_ID);
    if ((emu_read_word(EMU_ID) & 0x000F) != 0x000C) {
        return false;
    }
    if ((emu_read_word(EMU_HWCF1) & 0x007E) != 0x0058) {
        return false;
    }
    return (emu_read_word(EMU_HWCF2) & 0x0003) == 0x0003;
}

} // namespace

bool emu_probe(uint16_t base) {
    static const EmuPorts layouts[] = {EMU_STANDARD_OFFSETS, EMU_COMPACT_OFFSETS};
    for (const EmuPorts &offsets : layouts) {
        emu_use_ports(emu_layout_ports(base, offsets));
        if (identification_test()) {
            return true;
        }
    }
    return false;
}

bool emu_detect() {
    for (uint16_t base = EMU_FIRST_BASE; base < EMU_BASES_END;
         base = static_cast<uint16_t>(base + EMU_BASE_STEP)) {
        if (emu_probe(base)) {
            return true;
        }
    }
    return false;
}
