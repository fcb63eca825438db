// The 47 effects registers in display order, and the descriptions their labels share.
#include "fx/fx.h"

const char FxDescriptions[FX_DESCRIPTION_COUNT][FX_DESCRIPTION_SIZE] = {
    "Chs Mod. Volume", "Chorus Delay",  "Chs Mod. Depth", "Chorus ?",
    "Chs Mod. Freq.",  "Reverb Volume", "Reverb ?",       "EQ     ?",
};

const uint8_t FxGroupRows[4] = {0, FX_FIRST_REVERB_ROW, FX_FIRST_EQ_ROW, FX_REGISTER_COUNT};

FxGroup fx_row_group(uint8_t row) {
    return row < FX_FIRST_REVERB_ROW ? Chorus : row < FX_FIRST_EQ_ROW ? Reverb : Eq;
}

const FxRegister FxRegisterTable[FX_REGISTER_COUNT] = {
    {0x3409, 16, ChsModVolume},  {0x340C, 16, ChorusDelay},   {0x3603, 16, ChsModDepth},
    {0x1409, 32, ChorusUnknown}, {0x140A, 32, ChsModFreq},    {0x140D, 32, ChorusUnknown},
    {0x140E, 32, ChorusUnknown}, {0x2403, 16, ReverbVolume},  {0x2405, 16, ReverbUnknown},
    {0x361F, 16, ReverbUnknown}, {0x2407, 16, ReverbUnknown}, {0x2614, 16, ReverbUnknown},
    {0x2616, 16, ReverbUnknown}, {0x240F, 16, ReverbUnknown}, {0x2417, 16, ReverbUnknown},
    {0x241F, 16, ReverbUnknown}, {0x2607, 16, ReverbUnknown}, {0x260F, 16, ReverbUnknown},
    {0x2617, 16, ReverbUnknown}, {0x261D, 16, ReverbUnknown}, {0x261F, 16, ReverbUnknown},
    {0x3401, 16, ReverbUnknown}, {0x3403, 16, ReverbUnknown}, {0x2409, 16, ReverbUnknown},
    {0x240B, 16, ReverbUnknown}, {0x2411, 16, ReverbUnknown}, {0x2413, 16, ReverbUnknown},
    {0x2419, 16, ReverbUnknown}, {0x241B, 16, ReverbUnknown}, {0x2601, 16, ReverbUnknown},
    {0x2603, 16, ReverbUnknown}, {0x2609, 16, ReverbUnknown}, {0x260B, 16, ReverbUnknown},
    {0x2611, 16, ReverbUnknown}, {0x2613, 16, ReverbUnknown}, {0x3601, 16, EqUnknown},
    {0x3611, 16, EqUnknown},     {0x3411, 16, EqUnknown},     {0x3413, 16, EqUnknown},
    {0x341B, 16, EqUnknown},     {0x3607, 16, EqUnknown},     {0x360B, 16, EqUnknown},
    {0x360D, 16, EqUnknown},     {0x3617, 16, EqUnknown},     {0x3619, 16, EqUnknown},
    {0x3615, 16, EqUnknown},     {0x361D, 16, EqUnknown},
};
