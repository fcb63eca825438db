#include "voices/fm_passthrough.h"

#include "chip/emu.h"

namespace {

enum : uint8_t { CHANNEL_30 = 30, CHANNEL_31 = 31 };

constexpr RegisterId on_30(RegisterId voice_register) {
    return emu_channel(voice_register, CHANNEL_30);
}
constexpr RegisterId on_31(RegisterId voice_register) {
    return emu_channel(voice_register, CHANNEL_31);
}

// The value first: ahead of the 16-bit id it packs a write into 8 bytes.
struct ChannelWrite {
    uint32_t value;
    RegisterId id;
    bool dword;
};

// Channel 30, then channel 31: pan bytes 0xFF and 0x00, both send bytes 0 (the send
// levels follow later), start and loop addresses at the top of sound memory.
const ChannelWrite channel_setup[] = {
    {0x0080, on_30(EMU_DCYSUSV), false}, {0xFFFFFFE0, on_30(EMU_PSST), true},
    {0x00FFFFE8, on_30(EMU_CSL), true},  {0x00000000, on_30(EMU_PTRX), true},
    {0x00000000, on_30(EMU_CPF), true},  {0x00FFFFE3, on_30(EMU_CCCA), true},
    {0x0080, on_31(EMU_DCYSUSV), false}, {0x00FFFFF0, on_31(EMU_PSST), true},
    {0x00FFFFF8, on_31(EMU_CSL), true},  {0x000000FF, on_31(EMU_PTRX), true},
    {0x00008000, on_31(EMU_CPF), true},  {0x00FFFFF3, on_31(EMU_CCCA), true},
};

} // namespace

// Out of play: envelope released, attenuation at its largest, volume and filter cutoff
// targets at 0.
void fm_passthrough_silence() {
    emu_write_word(0x807F, on_30(EMU_DCYSUSV));
    emu_write_word(0x807F, on_31(EMU_DCYSUSV));
    emu_write_word(0x00FF, on_30(EMU_IFATN));
    emu_write_word(0x00FF, on_31(EMU_IFATN));
    emu_write_dword(0x00000000, on_30(EMU_VTFT));
    emu_write_dword(0x00000000, on_31(EMU_VTFT));
}

bool fm_passthrough_enable() {
    // The word case first: ten of the twelve writes are double words, and those then
    // take no jump past the other case.
    for (const ChannelWrite &write : channel_setup) {
        if (!write.dword) {
            emu_write_word(static_cast<uint16_t>(write.value), write.id);
        } else {
            emu_write_dword(write.value, write.id);
        }
    }
    // Channel 30's PTRX a word at a time around a wait for the chip: no pointer write
    // may come between the low and the high word.
    const bool answered = emu_write_dword_after_wait(0x48280000, on_30(EMU_PTRX));
    emu_write_word(0x0000, EMU_DATA1_REG1_CH28);
    emu_write_dword(0xFFFFFFFF, on_30(EMU_VTFT));
    emu_write_dword(0xFFFFFFFF, on_31(EMU_VTFT));
    return answered;
}

void fm_passthrough_apply_sends(uint32_t reverb_send, uint32_t chorus_send) {
    emu_set_reverb_send(CHANNEL_30, reverb_send);
    emu_set_chorus_send(CHANNEL_30, chorus_send);
    emu_set_reverb_send(CHANNEL_31, reverb_send);
    emu_set_chorus_send(CHANNEL_31, chorus_send);
}
