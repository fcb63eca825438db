#include "voices/audition.h"

#include "chip/emu.h"
#include "console/console.h"

AuditionVoice audition_voice = AUDITION_VOICE_START;
uint16_t audition_sample = 0;

const AuditionSample audition_samples[2] = {
    {"Vibes", 0x066FE1, 0x066FE1, 0x0672E9},
    {"Snare", 0x076E03, 0x076E03, 0x077D22},
};

namespace {

enum : uint8_t { CHANNEL = 0, STATUS_ROW = 50, NAME_COLUMN = 28 };
enum : RegisterId {
    NOTE_REGISTER = emu_channel(EMU_DCYSUSV, CHANNEL),
    PITCH_REGISTER = emu_channel(EMU_IP, CHANNEL),
    ATTENUATION_REGISTER = emu_channel(EMU_IFATN, CHANNEL),
    START_REGISTER = emu_channel(EMU_CCCA, CHANNEL),
    LOOP_START_REGISTER = emu_channel(EMU_PSST, CHANNEL),
    LOOP_END_REGISTER = emu_channel(EMU_CSL, CHANNEL),
};
enum : uint16_t { NOTE_ON = 0xFF7F, NOTE_OFF = 0x8060 };

void write_pan() {
    emu_set_pan(CHANNEL, audition_voice.pan);
}
void write_reverb_send() {
    emu_set_reverb_send(CHANNEL, audition_voice.reverb_send);
}
void write_chorus_send() {
    emu_set_chorus_send(CHANNEL, audition_voice.chorus_send);
}
void write_pitch() {
    emu_write_word(static_cast<uint16_t>(audition_voice.pitch), PITCH_REGISTER);
}
void write_attenuation() {
    emu_write_word(static_cast<uint16_t>(0xFF00 | audition_voice.attenuation),
                   ATTENUATION_REGISTER);
}

// A setting the keys step, where it reaches the chip and where row 50 shows it.
struct AuditionField {
    uint32_t AuditionVoice::*value;
    uint32_t upper;
    void (*write)();
    uint8_t column;
    uint8_t digits; // shown zero-padded
};

enum FieldIndex : uint8_t { Pan, ReverbSend, ChorusSend, Attenuation, Pitch };

const AuditionField audition_fields[] = {
    {&AuditionVoice::pan, 255, write_pan, 6, 3},
    {&AuditionVoice::reverb_send, 255, write_reverb_send, 15, 3},
    {&AuditionVoice::chorus_send, 255, write_chorus_send, 24, 3},
    {&AuditionVoice::attenuation, 255, write_attenuation, 45, 3},
    {&AuditionVoice::pitch, 65535, write_pitch, 34, 5},
};

enum Step : int8_t { LargeDown = -2, SmallDown = -1, SmallUp = 1, LargeUp = 2 };

struct AuditionKey {
    uint8_t code;
    FieldIndex field;
    Step step;
};

const AuditionKey audition_keys[] = {
    {'.', Pan, SmallDown},         {'/', Pan, SmallUp},          {'>', Pan, LargeDown},
    {'?', Pan, LargeUp},           {'[', ReverbSend, SmallDown}, {']', ReverbSend, SmallUp},
    {'{', ReverbSend, LargeDown},  {'}', ReverbSend, LargeUp},   {';', ChorusSend, SmallDown},
    {'\'', ChorusSend, SmallUp},   {':', ChorusSend, LargeDown}, {'"', ChorusSend, LargeUp},
    {'k', Attenuation, SmallDown}, {'l', Attenuation, SmallUp},  {'K', Attenuation, LargeDown},
    {'L', Attenuation, LargeUp},   {'o', Pitch, SmallDown},      {'p', Pitch, SmallUp},
    {'O', Pitch, LargeDown},       {'P', Pitch, LargeUp},
};

// Space sounds or silences the note; z switches the sample region.
enum : uint8_t { KEY_NOTE = ' ', KEY_SAMPLE = 'z' };

// A large step is the small one preceded by a step of 4, both kept inside 0..upper.
uint32_t stepped(uint32_t value, uint32_t upper, Step step) {
    if (step == LargeDown && value > 4) {
        value -= 4;
    } else if (step == LargeUp && value < upper - 4) {
        value += 4;
    }
    if (step < 0) {
        return value > 0 ? value - 1 : value;
    }
    return value < upper ? value + 1 : value;
}

void draw_field(uint8_t column, uint8_t digits, uint32_t value) {
    console_goto(column, STATUS_ROW);
    console_write_number(static_cast<uint16_t>(value), digits, CONSOLE_DECIMAL);
}

// A caption in the five columns before its field's value.
void draw_captioned(const char *caption, const AuditionField &field) {
    console_goto(static_cast<uint8_t>(field.column - 5), STATUS_ROW);
    console_write(caption);
    draw_field(field.column, field.digits, audition_voice.*field.value);
}

void draw_name() {
    console_goto(NAME_COLUMN, STATUS_ROW);
    console_write(audition_samples[audition_sample].name);
}

void write_region() {
    const AuditionSample &region = audition_samples[audition_sample];
    emu_write_dword(region.start, START_REGISTER);
    emu_write_dword((audition_voice.pan << 24) | region.loop_start, LOOP_START_REGISTER);
    emu_write_dword((audition_voice.chorus_send << 24) | region.loop_end, LOOP_END_REGISTER);
}

void toggle_note() {
    emu_write_word(audition_voice.note_on ? NOTE_OFF : NOTE_ON, NOTE_REGISTER);
    audition_voice.note_on = audition_voice.note_on ? 0 : 1;
}

} // namespace

void audition_start() {
    write_attenuation();
    write_region();
    write_reverb_send();
    write_pitch();
    draw_captioned("Pan: ", audition_fields[Pan]);
    draw_captioned("Rvb: ", audition_fields[ReverbSend]);
    draw_captioned("Chs: ", audition_fields[ChorusSend]);
    draw_name();
    const AuditionField &pitch = audition_fields[Pitch];
    draw_field(pitch.column, pitch.digits, audition_voice.pitch);
    draw_captioned("Vol:", audition_fields[Attenuation]);
}

bool audition_handle_key(uint8_t key) {
    if (key == KEY_NOTE) {
        toggle_note();
        return true;
    }
    if (key == KEY_SAMPLE) {
        audition_sample = audition_sample == 1 ? 0 : 1;
        write_region();
        draw_name();
        return true;
    }
    for (const AuditionKey &entry : audition_keys) {
        if (entry.code != key) {
            continue;
        }
        // Written and redrawn even when a bound left the value as it was.
        const AuditionField &field = audition_fields[entry.field];
        uint32_t &value = audition_voice.*field.value;
        value = stepped(value, field.upper, entry.step);
        field.write();
        draw_field(field.column, field.digits, value);
        return true;
    }
    return false;
}

void audition_release() {
    if (audition_voice.note_on) {
        toggle_note();
    }
}
