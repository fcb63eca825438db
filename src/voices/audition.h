// The test note on channel 0.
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

extern AuditionVoice audition_voice;

void audition_start();
void audition_handle_key(uint8_t key);
void audition_release();
