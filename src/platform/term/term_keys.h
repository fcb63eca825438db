// Terminal keys as the PC key codes the program expects.
#pragma once
#include <stdint.h>
#include <wchar.h>

// Translates what wget_wch gave (is_key_code: a KEY_ constant, otherwise a character)
// into at most two PC key codes: a character's code, or 0 and the scan code of a key
// without one. Returns how many codes were stored; 0 for keys the PC has no code for.
int term_key_codes(bool is_key_code, wint_t value, uint8_t codes[2]);
