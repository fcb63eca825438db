// The whole run, once: detect, silence, load, edit, release, store, set up the
// pass-through voices, give them the send levels, close.
#pragma once
#include "console/console_device.h"

enum RunResult {
    RUN_DONE = 0,         // left with ESC
    RUN_NOT_DETECTED = 1, // no chip answered; nothing was written
    // The device ended the run at a key wait (CONSOLE_END_RUN): closed as after ESC.
    RUN_ENDED = 2,
    // The key script was used up (CONSOLE_END_SCRIPT_USED_UP): the run stopped where it
    // was, with no write-back and no closing lines.
    RUN_SCRIPT_USED_UP = 3,
    // Closed as after ESC, but the chip stopped answering during the pass-through set-up.
    // A run the device ended is RUN_ENDED all the same: the signal tells the status.
    RUN_NOT_ANSWERING = 4,
};

extern const char driver_not_detected_message[];

RunResult driver_run(const ConsoleDevice *device);
