#include "shell/driver.h"

#include "chip/emu.h"
#include "console/console.h"
#include "console/stdout_write.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "voices/audition.h"
#include "voices/fm_passthrough.h"

const char driver_not_detected_message[] = "\nERROR: EMU8000 not detected!\n\n";

namespace {

// What ESC and an ended run both leave the chip with: the test note released, the
// effects registers stored, the pass-through voices set up and given the send levels.
// False when the chip stopped answering during the pass-through set-up.
bool write_back() {
    audition_release();
    fx_store_all();
    const bool answered = fm_passthrough_enable();
    fm_passthrough_apply_sends(audition_voice.setting[AUDITION_REVERB_SEND],
                               audition_voice.setting[AUDITION_CHORUS_SEND]);
    return answered;
}

} // namespace

RunResult driver_run(const ConsoleDevice *device) {
    if (!emu_detect()) {
        // The screen is left as it was: no console operation on this path.
        stdout_write(driver_not_detected_message);
        return RUN_NOT_DETECTED;
    }
    console_open(device);
    fm_passthrough_silence();
    fx_load_all();
    const uint16_t ended_by = editor_run();
    if (ended_by == CONSOLE_END_SCRIPT_USED_UP) {
        return RUN_SCRIPT_USED_UP;
    }
    const bool answered = write_back();

    // The mode change blanks every cell: no clear before it.
    console_set_mode(CONSOLE_MODE_80X25);
    console_write("FX Processor updated!\r\n\r\n");
    if (answered) {
        console_write("Effects registers stored; FM pass-through voices set up.\r\n");
    } else {
        console_write("The chip did not answer during the FM pass-through set-up.\r\n");
    }
    console_show_cursor();
    if (ended_by == CONSOLE_END_RUN) {
        return RUN_ENDED;
    }
    return answered ? RUN_DONE : RUN_NOT_ANSWERING;
}
