// The headless console device: the grid in memory (memory_device_grid), keys from a
// key script.
#pragma once
#include <stdint.h>

#include <vector>

#include "console/console_device.h"
#include "shared/headless/key_script.h"
#include "shared/headless/run_setup.h"
#include "shared/memory/memory_device.h"

struct HeadlessRun {
    std::vector<ScriptItem> script;
    ScriptWalk walk = {&script, 0, 0};
    // Asked at every wait, before the script is walked to its next key and again before
    // that key is given or the script's end told: true ends the run there
    // (CONSOLE_END_RUN).
    bool (*must_end)();
    void (*on_snap)(const char *label); // "snapshot N"
    void (*on_key)(uint8_t code);
};

extern HeadlessRun headless_run;
// Gives CONSOLE_END_SCRIPT_USED_UP once the script is used up.
extern const ConsoleDevice headless_device;

// 25 blank rows in the normal colour, cursor at column 1, row 1.
void headless_reset(uint8_t normal_color);
