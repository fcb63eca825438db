// The 47 effects registers as the tests expect them on the screen and at the chip, in
// display order: label, pointer value, word (or high word) through DATA2, two words.
#pragma once
#include <stdint.h>

// Gives tests one constant table to compare against, a row for each register, so that a check on
// screen text and one on port traffic draw on the same data. In each row the label's hex digits
// agree with the other fields, which gives a way to check an edit.
struct RegisterRow {
    const char *label;
    // The label's first digit times 20h plus its last two digits: 3409 gives 60h + 09h = 69h, and
    // 2614 gives 40h + 14h = 54h.
    uint8_t pointer;
    // True just where the label's second digit is 6. The pointer alone does not identify a row:
    // 2407 and 2607 both have 47h and differ only here.
    bool data2; // word (or high word) through DATA2
    // Set for the four labels that begin with 14, all of which have data2 false.
    bool dword;
};

// Order and letter case matter, as the labels are screen text: 241b is lower case, 341B upper.
// With the size spelled out, a 48th row fails to compile, but a removed one leaves a zeroed row
// with a null label.
inline constexpr RegisterRow register_rows[47] = {
    {"3409  Chs Mod. Volume", 0x69, false, false}, {"340c  Chorus Delay", 0x6C, false, false},
    {"3603  Chs Mod. Depth", 0x63, true, false},   {"1409  Chorus ?", 0x29, false, true},
    {"140a  Chs Mod. Freq.", 0x2A, false, true},   {"140d  Chorus ?", 0x2D, false, true},
    {"140e  Chorus ?", 0x2E, false, true},         {"2403  Reverb Volume", 0x43, false, false},
    {"2405  Reverb ?", 0x45, false, false},        {"361f  Reverb ?", 0x7F, true, false},
    {"2407  Reverb ?", 0x47, false, false},        {"2614  Reverb ?", 0x54, true, false},
    {"2616  Reverb ?", 0x56, true, false},         {"240f  Reverb ?", 0x4F, false, false},
    {"2417  Reverb ?", 0x57, false, false},        {"241f  Reverb ?", 0x5F, false, false},
    {"2607  Reverb ?", 0x47, true, false},         {"260f  Reverb ?", 0x4F, true, false},
    {"2617  Reverb ?", 0x57, true, false},         {"261d  Reverb ?", 0x5D, true, false},
    {"261f  Reverb ?", 0x5F, true, false},         {"3401  Reverb ?", 0x61, false, false},
    {"3403  Reverb ?", 0x63, false, false},        {"2409  Reverb ?", 0x49, false, false},
    {"240b  Reverb ?", 0x4B, false, false},        {"2411  Reverb ?", 0x51, false, false},
    {"2413  Reverb ?", 0x53, false, false},        {"2419  Reverb ?", 0x59, false, false},
    {"241b  Reverb ?", 0x5B, false, false},        {"2601  Reverb ?", 0x41, true, false},
    {"2603  Reverb ?", 0x43, true, false},         {"2609  Reverb ?", 0x49, true, false},
    {"260b  Reverb ?", 0x4B, true, false},         {"2611  Reverb ?", 0x51, true, false},
    {"2613  Reverb ?", 0x53, true, false},         {"3601  EQ     ?", 0x61, true, false},
    {"3611  EQ     ?", 0x71, true, false},         {"3411  EQ     ?", 0x71, false, false},
    {"3413  EQ     ?", 0x73, false, false},        {"341B  EQ     ?", 0x7B, false, false},
    {"3607  EQ     ?", 0x67, true, false},         {"360B  EQ     ?", 0x6B, true, false},
    {"360D  EQ     ?", 0x6D, true, false},         {"3617  EQ     ?", 0x77, true, false},
    {"3619  EQ     ?", 0x79, true, false},         {"3615  EQ     ?", 0x75, true, false},
    {"361D  EQ     ?", 0x7D, true, false},
};
