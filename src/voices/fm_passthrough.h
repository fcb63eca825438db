// Channels 30 and 31 as the FM pass-through voices.
#pragma once
#include <stdint.h>

void fm_passthrough_silence();
// False when the chip stopped answering during the set-up (a poll reached its bound).
bool fm_passthrough_enable();
void fm_passthrough_apply_sends(uint32_t reverb_send, uint32_t chorus_send);

// The send levels channel 30 holds, each register read as a byte-field update reads it:
// its reverb send byte (PTRX 15..8) and its chorus send byte (CSL 31..24).
uint8_t fm_passthrough_reverb_send();
uint8_t fm_passthrough_chorus_send();
