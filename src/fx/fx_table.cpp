// The 47 effects registers in display order, and the descriptions their labels share.
#include "fx/fx.h"

const char FxDescriptions[FX_DESCRIPTION_COUNT][FX_DESCRIPTION_SIZE] = {
    "Chs Mod. Volume", "Chorus Delay",  "Chs Mod. Depth", "Chorus ?",
    "Chs Mod. Freq.",  "Reverb Volume", "Reverb ?",       "EQ     ?",
};

const FxRegister FxRegisterTable[FX_REGISTER_COUNT] = {
    {0x3409, Chorus, 16, ChsModVolume},  {0x340C, Chorus, 16, ChorusDelay},
    {0x3603, Chorus, 16, ChsModDepth},   {0x1409, Chorus, 32, ChorusUnknown},
    {0x140A, Chorus, 32, ChsModFreq},    {0x140D, Chorus, 32, ChorusUnknown},
    {0x140E, Chorus, 32, ChorusUnknown}, {0x2403, Reverb, 16, ReverbVolume},
    {0x2405, Reverb, 16, ReverbUnknown}, {0x361F, Reverb, 16, ReverbUnknown},
    {0x2407, Reverb, 16, ReverbUnknown}, {0x2614, Reverb, 16, ReverbUnknown},
    {0x2616, Reverb, 16, ReverbUnknown}, {0x240F, Reverb, 16, ReverbUnknown},
    {0x2417, Reverb, 16, ReverbUnknown}, {0x241F, Reverb, 16, ReverbUnknown},
    {0x2607, Reverb, 16, ReverbUnknown}, {0x260F, Reverb, 16, ReverbUnknown},
    {0x2617, Reverb, 16, ReverbUnknown}, {0x261D, Reverb, 16, ReverbUnknown},
    {0x261F, Reverb, 16, ReverbUnknown}, {0x3401, Reverb, 16, ReverbUnknown},
    {0x3403, Reverb, 16, ReverbUnknown}, {0x2409, Reverb, 16, ReverbUnknown},
    {0x240B, Reverb, 16, ReverbUnknown}, {0x2411, Reverb, 16, ReverbUnknown},
    {0x2413, Reverb, 16, ReverbUnknown}, {0x2419, Reverb, 16, ReverbUnknown},
    {0x241B, Reverb, 16, ReverbUnknown}, {0x2601, Reverb, 16, ReverbUnknown},
    {0x2603, Reverb, 16, ReverbUnknown}, {0x2609, Reverb, 16, ReverbUnknown},
    {0x260B, Reverb, 16, ReverbUnknown}, {0x2611, Reverb, 16, ReverbUnknown},
    {0x2613, Reverb, 16, ReverbUnknown}, {0x3601, Eq, 16, EqUnknown},
    {0x3611, Eq, 16, EqUnknown},         {0x3411, Eq, 16, EqUnknown},
    {0x3413, Eq, 16, EqUnknown},         {0x341B, Eq, 16, EqUnknown},
    {0x3607, Eq, 16, EqUnknown},         {0x360B, Eq, 16, EqUnknown},
    {0x360D, Eq, 16, EqUnknown},         {0x3617, Eq, 16, EqUnknown},
    {0x3619, Eq, 16, EqUnknown},         {0x3615, Eq, 16, EqUnknown},
    {0x361D, Eq, 16, EqUnknown},
};
