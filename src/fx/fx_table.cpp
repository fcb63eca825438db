// The 47 effects registers in display order, and the descriptions their labels share.
#include "fx/fx.h"

// Fixed data that ties a row number to a register id, an access width, a label text and a group.
// The editor, the settings reader and the writer all index by that row, so a row's position is its
// identity. The texts stand in the order of FxDescription, whose values index them.
constexpr const char *FxDescriptions[FX_DESCRIPTION_COUNT] = {
    "Chs Mod. Volume", "Chorus Delay",  "Chs Mod. Depth", "Chorus ?",
    "Chs Mod. Freq.",  "Reverb Volume", "Reverb ?",       "EQ     ?",
};

// Moving a row changes which slot of FxValues it uses, and across a boundary its group too. 0x140D
// and 0x140E must stay at rows 5 and 6, as FX_ROW_140D and FX_ROW_140E say.
constexpr FxRegister FxRegisterTable[FX_REGISTER_COUNT] = {
    // Chorus
    {0x3409, 16, FX_CHS_MOD_VOLUME},
    {0x340C, 16, FX_CHORUS_DELAY},
    {0x3603, 16, FX_CHS_MOD_DEPTH},
    {0x1409, 32, FX_CHORUS_UNKNOWN},
    {0x140A, 32, FX_CHS_MOD_FREQ},
    {0x140D, 32, FX_CHORUS_UNKNOWN},
    {0x140E, 32, FX_CHORUS_UNKNOWN},
    // Reverb
    {0x2403, 16, FX_REVERB_VOLUME},
    {0x2405, 16, FX_REVERB_UNKNOWN},
    {0x361F, 16, FX_REVERB_UNKNOWN},
    {0x2407, 16, FX_REVERB_UNKNOWN},
    {0x2614, 16, FX_REVERB_UNKNOWN},
    {0x2616, 16, FX_REVERB_UNKNOWN},
    {0x240F, 16, FX_REVERB_UNKNOWN},
    {0x2417, 16, FX_REVERB_UNKNOWN},
    {0x241F, 16, FX_REVERB_UNKNOWN},
    {0x2607, 16, FX_REVERB_UNKNOWN},
    {0x260F, 16, FX_REVERB_UNKNOWN},
    {0x2617, 16, FX_REVERB_UNKNOWN},
    {0x261D, 16, FX_REVERB_UNKNOWN},
    {0x261F, 16, FX_REVERB_UNKNOWN},
    {0x3401, 16, FX_REVERB_UNKNOWN},
    {0x3403, 16, FX_REVERB_UNKNOWN},
    {0x2409, 16, FX_REVERB_UNKNOWN},
    {0x240B, 16, FX_REVERB_UNKNOWN},
    {0x2411, 16, FX_REVERB_UNKNOWN},
    {0x2413, 16, FX_REVERB_UNKNOWN},
    {0x2419, 16, FX_REVERB_UNKNOWN},
    {0x241B, 16, FX_REVERB_UNKNOWN},
    {0x2601, 16, FX_REVERB_UNKNOWN},
    {0x2603, 16, FX_REVERB_UNKNOWN},
    {0x2609, 16, FX_REVERB_UNKNOWN},
    {0x260B, 16, FX_REVERB_UNKNOWN},
    {0x2611, 16, FX_REVERB_UNKNOWN},
    {0x2613, 16, FX_REVERB_UNKNOWN},
    // EQ
    {0x3601, 16, FX_EQ_UNKNOWN},
    {0x3611, 16, FX_EQ_UNKNOWN},
    {0x3411, 16, FX_EQ_UNKNOWN},
    {0x3413, 16, FX_EQ_UNKNOWN},
    {0x341B, 16, FX_EQ_UNKNOWN},
    {0x3607, 16, FX_EQ_UNKNOWN},
    {0x360B, 16, FX_EQ_UNKNOWN},
    {0x360D, 16, FX_EQ_UNKNOWN},
    {0x3617, 16, FX_EQ_UNKNOWN},
    {0x3619, 16, FX_EQ_UNKNOWN},
    {0x3615, 16, FX_EQ_UNKNOWN},
    {0x361D, 16, FX_EQ_UNKNOWN},
};

// The fourth entry is an end mark, so group + 1 works for FX_EQ too: its rows run from 35 up to,
// not including, 47.
const uint8_t FxGroupRows[4] = {0, FX_FIRST_REVERB_ROW, FX_FIRST_EQ_ROW, FX_REGISTER_COUNT};

namespace {

// Checked at compile time. A table one row short also fails, since the missing last row would have
// width 0.
constexpr bool widths_in_place() {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const bool dword = row >= FX_FIRST_DWORD_ROW && row < FX_FIRST_REVERB_ROW;
        if (FxRegisterTable[row].width != (dword ? 32 : 16)) {
            return false;
        }
    }
    return true;
}
static_assert(widths_in_place(), "chorus rows 3 to 6 are the 32-bit ones");

constexpr uint8_t text_length(const char *text) {
    uint8_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

// Counted from the texts, so a changed text keeps its repaint right: "Chs Mod. Volume" gives 15,
// and paint_label colours 6 + 15 = 21 cells.
const uint8_t FxDescriptionLengths[FX_DESCRIPTION_COUNT] = {
    text_length(FxDescriptions[0]), text_length(FxDescriptions[1]), text_length(FxDescriptions[2]),
    text_length(FxDescriptions[3]), text_length(FxDescriptions[4]), text_length(FxDescriptions[5]),
    text_length(FxDescriptions[6]), text_length(FxDescriptions[7]),
};

// Goes by position alone: row 6 is chorus, 7 and 34 reverb, 35 EQ. There is no upper check, so 47
// gives FX_EQ as well.
FxGroup fx_row_group(uint8_t row) {
    return row < FX_FIRST_REVERB_ROW ? FX_CHORUS : row < FX_FIRST_EQ_ROW ? FX_REVERB : FX_EQ;
}
