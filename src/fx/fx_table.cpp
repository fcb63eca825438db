// The 47 effects registers in display order, and the descriptions their labels share.
#include "fx/fx.h"

constexpr char FxDescriptionText[] = "Chs Mod. Volume\0Chorus Delay\0Chs Mod. Depth\0Chorus ?\0"
                                     "Chs Mod. Freq.\0Reverb Volume\0Reverb ?\0EQ     ?";

namespace {

// Where description d starts; for d one past the last, the end of the text.
constexpr uint8_t description_start(uint8_t d) {
    uint8_t at = 0;
    for (; d != 0; --d) {
        while (FxDescriptionText[at++] != '\0') {
        }
    }
    return at;
}

} // namespace

const uint8_t FxDescriptionStarts[FX_DESCRIPTION_COUNT + 1] = {
    description_start(0), description_start(1), description_start(2),
    description_start(3), description_start(4), description_start(5),
    description_start(6), description_start(7), description_start(8),
};
static_assert(description_start(FX_DESCRIPTION_COUNT) == sizeof FxDescriptionText,
              "one text for each description");

const FxDescriptionTexts FxDescriptions = {};
const FxDescriptionSizes FxDescriptionLengths = {};

const uint8_t FxGroupRows[4] = {0, FX_FIRST_REVERB_ROW, FX_FIRST_EQ_ROW, FX_REGISTER_COUNT};

FxGroup fx_row_group(uint8_t row) {
    return row < FX_FIRST_REVERB_ROW ? Chorus : row < FX_FIRST_EQ_ROW ? Reverb : Eq;
}

// Rows 0 to 6 chorus, 7 to 34 reverb, 35 to 46 EQ.
constexpr EmuAccess FxRegisterAccess[FX_REGISTER_COUNT] = {
    emu_access(0x3409), emu_access(0x340C), emu_access(0x3603), emu_access(0x1409),
    emu_access(0x140A), emu_access(0x140D), emu_access(0x140E), emu_access(0x2403),
    emu_access(0x2405), emu_access(0x361F), emu_access(0x2407), emu_access(0x2614),
    emu_access(0x2616), emu_access(0x240F), emu_access(0x2417), emu_access(0x241F),
    emu_access(0x2607), emu_access(0x260F), emu_access(0x2617), emu_access(0x261D),
    emu_access(0x261F), emu_access(0x3401), emu_access(0x3403), emu_access(0x2409),
    emu_access(0x240B), emu_access(0x2411), emu_access(0x2413), emu_access(0x2419),
    emu_access(0x241B), emu_access(0x2601), emu_access(0x2603), emu_access(0x2609),
    emu_access(0x260B), emu_access(0x2611), emu_access(0x2613), emu_access(0x3601),
    emu_access(0x3611), emu_access(0x3411), emu_access(0x3413), emu_access(0x341B),
    emu_access(0x3607), emu_access(0x360B), emu_access(0x360D), emu_access(0x3617),
    emu_access(0x3619), emu_access(0x3615), emu_access(0x361D),
};

// The inverse of emu_pointer_value and emu_word_port_index.
RegisterId fx_row_id(uint8_t row) {
    const EmuAccess access = FxRegisterAccess[row];
    return static_cast<RegisterId>((access.pointer & 0xE0) << 7 | access.port << 9 |
                                   (access.pointer & 0x1F));
}

// Chorus rows 5 and 6 and all reverb rows but the first share a description, as do the EQ
// rows.
FxDescription fx_row_description(uint8_t row) {
    return row < 5                      ? static_cast<FxDescription>(row)
           : row < FX_FIRST_REVERB_ROW  ? ChorusUnknown
           : row == FX_FIRST_REVERB_ROW ? ReverbVolume
           : row < FX_FIRST_EQ_ROW      ? ReverbUnknown
                                        : EqUnknown;
}

const FxRegisterRows FxRegisterTable = {};
