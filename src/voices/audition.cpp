#include "voices/audition.h"

#include "chip/emu.h"
#include "console/console.h"

AuditionVoice audition_voice = AUDITION_VOICE_START;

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

// A region of the ROM; its loop starts where it starts.
struct AuditionSample {
    uint32_t start;
    uint32_t loop_end;
};

const AuditionSample audition_samples[2] = {
    {0x066FE1, 0x0672E9}, // Vibes
    {0x076E03, 0x077D22}, // Snare
};

// Where row 50 shows a setting: the value zero-padded to `digits`, after a caption in the
// five columns before it (the pitch has the sample's name instead).
struct AuditionField {
    uint8_t column;
    uint8_t digits;
    char caption[6];
};

const AuditionField audition_fields[AUDITION_SETTINGS] = {
    {6, 3, "Pan: "}, {15, 3, "Rvb: "}, {24, 3, "Chs: "}, {34, 5, ""}, {45, 3, "Vol:"},
};

// Four keys a setting, by AuditionSetting: small step down, small up, large down, large
// up. Space sounds or silences the note; z switches the sample region.
const char audition_keys[] = "./>?[]{};':\"opOPklKL";
enum : uint8_t { STEP_UP = 1, STEP_LARGE = 2, KEY_NOTE = ' ', KEY_SAMPLE = 'z' };

// A large step is the small one preceded by a step of 4, both kept inside 0..upper.
uint16_t stepped(uint16_t value, uint16_t upper, uint8_t step) {
    const bool up = step & STEP_UP;
    if (step & STEP_LARGE) {
        if (!up && value > 4) {
            value -= 4;
        } else if (up && value < upper - 4) {
            value += 4;
        }
    }
    if (!up) {
        return value > 0 ? value - 1 : value;
    }
    return value < upper ? value + 1 : value;
}

void write_setting(uint8_t setting) {
    const uint16_t value = audition_voice.setting[setting];
    switch (setting) {
    case AUDITION_PAN:
        emu_set_pan(CHANNEL, value);
        break;
    case AUDITION_REVERB_SEND:
        emu_set_reverb_send(CHANNEL, value);
        break;
    case AUDITION_CHORUS_SEND:
        emu_set_chorus_send(CHANNEL, value);
        break;
    case AUDITION_PITCH:
        emu_write_word(value, PITCH_REGISTER);
        break;
    default:
        emu_write_word(static_cast<uint16_t>(0xFF00 | value), ATTENUATION_REGISTER);
    }
}

void draw_setting(uint8_t setting) {
    const AuditionField &field = audition_fields[setting];
    console_goto(field.column, STATUS_ROW);
    console_write_number(audition_voice.setting[setting], field.digits);
}

void draw_name() {
    console_goto(NAME_COLUMN, STATUS_ROW);
    console_write(audition_voice.sample ? "Snare" : "Vibes");
}

void write_region() {
    const AuditionSample &region = audition_samples[audition_voice.sample];
    const uint16_t *setting = audition_voice.setting;
    emu_write_dword(region.start, START_REGISTER);
    emu_write_dword(static_cast<uint32_t>(setting[AUDITION_PAN]) << 24 | region.start,
                    LOOP_START_REGISTER);
    emu_write_dword(static_cast<uint32_t>(setting[AUDITION_CHORUS_SEND]) << 24 | region.loop_end,
                    LOOP_END_REGISTER);
}

void toggle_note() {
    audition_voice.note_on ^= 1;
    emu_write_word(audition_voice.note_on ? NOTE_ON : NOTE_OFF, NOTE_REGISTER);
}

} // namespace

void audition_start() {
    write_setting(AUDITION_ATTENUATION);
    write_region();
    write_setting(AUDITION_REVERB_SEND);
    write_setting(AUDITION_PITCH);
    for (uint8_t setting = 0; setting < AUDITION_SETTINGS; ++setting) {
        const AuditionField &field = audition_fields[setting];
        console_goto(static_cast<uint8_t>(field.column - 5), STATUS_ROW);
        console_write(field.caption);
        draw_setting(setting);
    }
    draw_name();
}

bool audition_handle_key(uint8_t key) {
    if (key == KEY_NOTE) {
        toggle_note();
        return true;
    }
    if (key == KEY_SAMPLE) {
        audition_voice.sample ^= 1;
        write_region();
        draw_name();
        return true;
    }
    for (uint8_t index = 0; audition_keys[index] != '\0'; ++index) {
        if (static_cast<uint8_t>(audition_keys[index]) != key) {
            continue;
        }
        // Written and redrawn even when a bound left the value as it was.
        const uint8_t setting = index >> 2;
        uint16_t &value = audition_voice.setting[setting];
        // The pitch is a word, the other settings bytes.
        value = stepped(value, setting == AUDITION_PITCH ? 0xFFFF : 0xFF, index & 3);
        write_setting(setting);
        draw_setting(setting);
        return true;
    }
    return false;
}

void audition_release() {
    if (audition_voice.note_on) {
        toggle_note();
    }
}
