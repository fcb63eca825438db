#include "shell/core_reset.h"

#include "chip/emu.h"
#include "console/console.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "voices/audition.h"

void core_reset() {
    emu_chip = EmuChip{};
    fx_values = FxValues{};
    audition_voice = AUDITION_VOICE_START;
    audition_sample = 0;
    selected_row = 0;
    console = ConsoleState{};
}
