// The test note on channel 0: a sample region of the chip's ROM whose pan, sends,
// attenuation and pitch the user steers from the editor.
#pragma once
#include <stdint.h>

// The settings the keys step, in the order row 50 shows them.
enum AuditionSetting : uint8_t {
    AUDITION_PAN,
    AUDITION_REVERB_SEND,
    AUDITION_CHORUS_SEND,
    AUDITION_PITCH,
    AUDITION_ATTENUATION,
    AUDITION_SETTINGS
};

struct AuditionVoice {
    uint16_t setting[AUDITION_SETTINGS]; // by AuditionSetting
    // The selected sample region, 0 "Vibes" or 1 "Snare"; the editor resets it when it
    // opens.
    uint16_t sample;
    uint8_t note_on;
};

// Centred, sends at 128, the sample's own pitch, a little attenuation, Vibes, silent.
constexpr AuditionVoice AUDITION_VOICE_START = {{128, 128, 128, 53248, 32}, 0, 0};

extern AuditionVoice audition_voice;

void audition_start();
// Acts on one of the keys that steer the test note; false for any other key, which it
// leaves alone.
bool audition_handle_key(uint8_t key);
void audition_release();
