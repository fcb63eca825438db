// The whole run, once: detect, silence, load, edit, release, store, set up the
// pass-through voices, give them the send levels, close.
#pragma once
#include "console/console_device.h"

enum RunResult { RUN_DONE = 0, RUN_NOT_DETECTED = 1 };

extern const char driver_not_detected_message[];

RunResult driver_run(const ConsoleDevice *device);

// Stages 5 to 8: release the test note, store the effects registers, set up the
// pass-through voices and give them the send levels. Also the way out for a host that
// must end the run at a key wait (a closed terminal, a signal). False when the chip
// stopped answering during the pass-through set-up.
bool driver_write_back();
