#include "voices/fm_passthrough.h"

#include "chip/emu.h"
#include "chip/port_io.h"

namespace {

enum : uint8_t { CHANNEL_30 = 30, CHANNEL_31 = 31 };
enum : uint16_t { PTR_BIT_12 = 0x1000 };

// A working chip flips bit 12 of PTR within a few reads. The bound is 2,000,000 reads
// per wait: about two seconds on the ISA bus (a port read takes about a microsecond),
// so only a chip that stopped answering reaches it.
const uint32_t PTR_POLL_BOUND = 2000000;

bool wait_for_ptr_bit_12(bool set) {
    for (uint32_t reads = 0; reads < PTR_POLL_BOUND; ++reads) {
        if (((port_read(emu_ptr_port()) & PTR_BIT_12) != 0) == set) {
            return true;
        }
    }
    return false;
}

struct ChannelWrite {
    RegisterId id;
    uint32_t value;
    bool dword;
};

// Steps 1 to 12: channel 30 then channel 31. Pan bytes 0xFF and 0x00, both send bytes 0.
const ChannelWrite channel_setup[] = {
    {0x541E, 0x0080, false},    {0x601E, 0xFFFFFFE0, true}, {0x701E, 0x00FFFFE8, true},
    {0x101E, 0x00000000, true}, {0x001E, 0x00000000, true}, {0x041E, 0x00FFFFE3, true},
    {0x541F, 0x0080, false},    {0x601F, 0x00FFFFF0, true}, {0x701F, 0x00FFFFF8, true},
    {0x101F, 0x000000FF, true}, {0x001F, 0x00008000, true}, {0x041F, 0x00FFFFF3, true},
};

const ChannelWrite channel_silence[] = {
    {0x541E, 0x807F, false}, {0x541F, 0x807F, false},    {0x181E, 0x00FF, false},
    {0x181F, 0x00FF, false}, {0x301E, 0x00000000, true}, {0x301F, 0x00000000, true},
};

template <unsigned N> void write_all(const ChannelWrite (&writes)[N]) {
    for (const ChannelWrite &write : writes) {
        if (write.dword) {
            emu_write_dword(write.value, write.id);
        } else {
            emu_write_word(static_cast<uint16_t>(write.value), write.id);
        }
    }
}

} // namespace

void fm_passthrough_silence() {
    write_all(channel_silence);
}

bool fm_passthrough_enable() {
    write_all(channel_setup);

    // Register 1 of channel 30 on DATA0, written a word at a time around a wait for
    // the chip: no pointer write may come between the low and the high word.
    port_write(emu_ptr_port(), 0x003E);
    port_write(emu_ports.data0, 0x0000);
    bool answered = wait_for_ptr_bit_12(true);
    answered = wait_for_ptr_bit_12(false) && answered;
    port_write(static_cast<uint16_t>(emu_ports.data0 + 2), 0x4828);
    // Pointer 0x3C: register 1 with channel field 28, low word on DATA1.
    port_write(emu_ptr_port(), 0x003C);
    port_write(emu_ports.data1, 0x0000);

    emu_write_dword(0xFFFFFFFF, 0x301E);
    emu_write_dword(0xFFFFFFFF, 0x301F);
    return answered;
}

void fm_passthrough_apply_sends(uint32_t reverb_send, uint32_t chorus_send) {
    emu_set_reverb_send(CHANNEL_30, reverb_send);
    emu_set_chorus_send(CHANNEL_30, chorus_send);
    emu_set_reverb_send(CHANNEL_31, reverb_send);
    emu_set_chorus_send(CHANNEL_31, chorus_send);
}
