// The test note on channel 0: a sample region of the chip's ROM whose pan, sends,
// attenuation and pitch the user steers from the editor.
#pragma once
#include <stdint.h>

struct AuditionVoice {
    uint32_t pan;
    uint32_t chorus_send;
    uint32_t reverb_send;
    uint32_t note_on;
    uint32_t pitch;
    uint32_t attenuation;
};

struct AuditionSample {
    const char *name;
    uint32_t start;
    uint32_t loop_start;
    uint32_t loop_end;
};

// Centred, sends at 128, silent, the sample's own pitch, a little attenuation.
constexpr AuditionVoice AUDITION_VOICE_START = {128, 128, 128, 0, 53248, 32};

extern AuditionVoice audition_voice;
// The selected sample region, 0 "Vibes" or 1 "Snare"; the editor resets it when it opens.
extern uint16_t audition_sample;
extern const AuditionSample audition_samples[2];

void audition_start();
// Acts on one of the keys that steer the test note; false for any other key, which it
// leaves alone.
bool audition_handle_key(uint8_t key);
void audition_release();
