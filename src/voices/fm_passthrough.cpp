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

// One register write: a word (the value's low 16 bits) or a double word.
enum Width : uint8_t { WORD, DWORD };

struct ChannelWrite {
    RegisterId id;
    Width width;
    uint32_t value;
};

// Out of play: envelope released, attenuation at its largest, volume and filter cutoff
// targets at 0.
const ChannelWrite silencing[] = {
    {on_30(EMU_DCYSUSV), WORD, 0x807F},   {on_31(EMU_DCYSUSV), WORD, 0x807F},
    {on_30(EMU_IFATN), WORD, 0x00FF},     {on_31(EMU_IFATN), WORD, 0x00FF},
    {on_30(EMU_VTFT), DWORD, 0x00000000}, {on_31(EMU_VTFT), DWORD, 0x00000000},
};

// Channel 30, then channel 31: pan bytes 0xFF and 0x00, both send bytes 0 (the send
// levels follow later), start and loop addresses at the top of sound memory.
const ChannelWrite setup[] = {
    {on_30(EMU_DCYSUSV), WORD, 0x0080},  {on_30(EMU_PSST), DWORD, 0xFFFFFFE0},
    {on_30(EMU_CSL), DWORD, 0x00FFFFE8}, {on_30(EMU_PTRX), DWORD, 0x00000000},
    {on_30(EMU_CPF), DWORD, 0x00000000}, {on_30(EMU_CCCA), DWORD, 0x00FFFFE3},
    {on_31(EMU_DCYSUSV), WORD, 0x0080},  {on_31(EMU_PSST), DWORD, 0x00FFFFF0},
    {on_31(EMU_CSL), DWORD, 0x00FFFFF8}, {on_31(EMU_PTRX), DWORD, 0x000000FF},
    {on_31(EMU_CPF), DWORD, 0x00008000}, {on_31(EMU_CCCA), DWORD, 0x00FFFFF3},
};

// After the wait: channel 28's word, then the volume and filter cutoff targets opened.
const ChannelWrite finish[] = {
    {EMU_DATA1_REG1_CH28, WORD, 0x0000},
    {on_30(EMU_VTFT), DWORD, 0xFFFFFFFF},
    {on_31(EMU_VTFT), DWORD, 0xFFFFFFFF},
};

void write_all(const ChannelWrite *write, const ChannelWrite *end) {
    for (; write != end; ++write) {
        if (write->width == DWORD) {
            emu_write_dword(write->value, write->id);
        } else {
            emu_write_word(static_cast<uint16_t>(write->value), write->id);
        }
    }
}

template <unsigned N> void write_all(const ChannelWrite (&writes)[N]) {
    write_all(writes, writes + N);
}

} // namespace

void fm_passthrough_silence() {
    write_all(silencing);
}

bool fm_passthrough_enable() {
    write_all(setup);
    // Channel 30's PTRX a word at a time around a wait for the chip: no pointer write
    // may come between the low and the high word.
    const bool answered = emu_write_dword_after_wait(0x48280000, on_30(EMU_PTRX));
    write_all(finish);
    return answered;
}

void fm_passthrough_apply_sends(uint32_t reverb_send, uint32_t chorus_send) {
    for (uint8_t channel = CHANNEL_30; channel <= CHANNEL_31; ++channel) {
        emu_set_reverb_send(channel, reverb_send);
        emu_set_chorus_send(channel, chorus_send);
    }
}

uint8_t fm_passthrough_reverb_send() {
    return static_cast<uint8_t>(emu_read_dword(on_30(EMU_PTRX)) >> 8);
}

uint8_t fm_passthrough_chorus_send() {
    return static_cast<uint8_t>(emu_read_dword(on_30(EMU_CSL)) >> 24);
}
