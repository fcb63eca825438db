// The headless console device: the grid in memory (memory_device_grid), keys from a
// key script.
#pragma once
#include <stdint.h>

#include <vector>

#include "console/console_device.h"
#include "headless/key_script.h"
#include "platform/memory/memory_device.h"

struct HeadlessRun {
    std::vector<ScriptItem> script;
    size_t next_item;
    void (*on_snap)();
    // Called when the script is used up before the run ends; must not return.
    void (*on_script_end)();
    void (*on_key)(uint8_t code);
};

extern HeadlessRun headless_run;
extern const ConsoleDevice headless_device;

// 25 blank rows in the normal colour, cursor at column 1, row 1.
void headless_reset(uint8_t normal_color);
