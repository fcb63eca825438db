// The 47 effects registers in display order, and the descriptions their labels share.
#include "fx/fx.h"

constexpr char FxDescriptions[FX_DESCRIPTION_COUNT][FX_DESCRIPTION_SIZE] = {
    "Chs Mod. Volume", "Chorus Delay",  "Chs Mod. Depth", "Chorus ?",
    "Chs Mod. Freq.",  "Reverb Volume", "Reverb ?",       "EQ     ?",
};

namespace {

constexpr uint8_t text_length(const char *text) {
    uint8_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

const uint8_t FxDescriptionLengths[FX_DESCRIPTION_COUNT] = {
    text_length(FxDescriptions[0]), text_length(FxDescriptions[1]), text_length(FxDescriptions[2]),
    text_length(FxDescriptions[3]), text_length(FxDescriptions[4]), text_length(FxDescriptions[5]),
    text_length(FxDescriptions[6]), text_length(FxDescriptions[7]),
};

const uint8_t FxGroupRows[4] = {0, FX_FIRST_REVERB_ROW, FX_FIRST_EQ_ROW, FX_REGISTER_COUNT};

FxGroup fx_row_group(uint8_t row) {
    return row < FX_FIRST_REVERB_ROW ? Chorus : row < FX_FIRST_EQ_ROW ? Reverb : Eq;
}

const FxRegister FxRegisterTable[FX_REGISTER_COUNT] = {
    fx_register(0x3409, 16, ChsModVolume),  fx_register(0x340C, 16, ChorusDelay),
    fx_register(0x3603, 16, ChsModDepth),   fx_register(0x1409, 32, ChorusUnknown),
    fx_register(0x140A, 32, ChsModFreq),    fx_register(0x140D, 32, ChorusUnknown),
    fx_register(0x140E, 32, ChorusUnknown), fx_register(0x2403, 16, ReverbVolume),
    fx_register(0x2405, 16, ReverbUnknown), fx_register(0x361F, 16, ReverbUnknown),
    fx_register(0x2407, 16, ReverbUnknown), fx_register(0x2614, 16, ReverbUnknown),
    fx_register(0x2616, 16, ReverbUnknown), fx_register(0x240F, 16, ReverbUnknown),
    fx_register(0x2417, 16, ReverbUnknown), fx_register(0x241F, 16, ReverbUnknown),
    fx_register(0x2607, 16, ReverbUnknown), fx_register(0x260F, 16, ReverbUnknown),
    fx_register(0x2617, 16, ReverbUnknown), fx_register(0x261D, 16, ReverbUnknown),
    fx_register(0x261F, 16, ReverbUnknown), fx_register(0x3401, 16, ReverbUnknown),
    fx_register(0x3403, 16, ReverbUnknown), fx_register(0x2409, 16, ReverbUnknown),
    fx_register(0x240B, 16, ReverbUnknown), fx_register(0x2411, 16, ReverbUnknown),
    fx_register(0x2413, 16, ReverbUnknown), fx_register(0x2419, 16, ReverbUnknown),
    fx_register(0x241B, 16, ReverbUnknown), fx_register(0x2601, 16, ReverbUnknown),
    fx_register(0x2603, 16, ReverbUnknown), fx_register(0x2609, 16, ReverbUnknown),
    fx_register(0x260B, 16, ReverbUnknown), fx_register(0x2611, 16, ReverbUnknown),
    fx_register(0x2613, 16, ReverbUnknown), fx_register(0x3601, 16, EqUnknown),
    fx_register(0x3611, 16, EqUnknown),     fx_register(0x3411, 16, EqUnknown),
    fx_register(0x3413, 16, EqUnknown),     fx_register(0x341B, 16, EqUnknown),
    fx_register(0x3607, 16, EqUnknown),     fx_register(0x360B, 16, EqUnknown),
    fx_register(0x360D, 16, EqUnknown),     fx_register(0x3617, 16, EqUnknown),
    fx_register(0x3619, 16, EqUnknown),     fx_register(0x3615, 16, EqUnknown),
    fx_register(0x361D, 16, EqUnknown),
};
