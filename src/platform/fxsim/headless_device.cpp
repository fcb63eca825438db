/*
 * Answers the console's key waits from a script, walking past snapshots to the next key and
 * reporting that key before it is returned.
 */
#include "platform/fxsim/headless_device.h"

// Its callbacks must be set before the first key wait, which calls them directly.
HeadlessRun headless_run;

namespace {

void take_snap(void *, const char *label) {
    headless_run.on_snap(label);
}

uint16_t get_key() {
    if (headless_run.must_end()) {
        return CONSOLE_END_RUN;
    }
    uint8_t code = 0;
    const bool key = script_next_key(&headless_run.walk, take_snap, nullptr, &code);
    // Asked again for a signal that came while the snapshots were written.
    if (headless_run.must_end()) {
        return CONSOLE_END_RUN;
    }
    if (!key) {
        return CONSOLE_END_SCRIPT_USED_UP;
    }
    headless_run.on_key(code);
    return code;
}

} // namespace

const ConsoleDevice headless_device = memory_device(get_key);

void headless_reset(uint8_t normal_color) {
    memory_grid_blank(&memory_device_grid, 25, normal_color);
}
