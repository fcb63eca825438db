/*
 * Overwrites static records in place with freshly initialised values; audition_voice alone takes a
 * named start value, and the fx_loaded_access array is reset element by element.
 */
#include "shell/core_reset.h"

#include "chip/emu.h"
#include "console/console.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "shell/fxset.h"
#include "voices/audition.h"

void core_reset() {
    emu_chip = EmuChip{};
    fx_values = FxValues{};
    for (EmuAccess &access : fx_loaded_access) {
        access = EmuAccess{};
    }
    audition_voice = AUDITION_VOICE_START;
    editor = EditorState{};
    console = ConsoleState{};
    fxset_file_settings = FxSettings{};
}
