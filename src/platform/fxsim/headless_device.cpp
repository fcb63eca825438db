#include "platform/fxsim/headless_device.h"

HeadlessRun headless_run;

namespace {

uint16_t get_key() {
    for (;;) {
        if (headless_run.must_end()) {
            return CONSOLE_END_RUN;
        }
        if (headless_run.next_item >= headless_run.script.size()) {
            return CONSOLE_END_SCRIPT_USED_UP;
        }
        const ScriptItem item = headless_run.script[headless_run.next_item++];
        if (item.snap) {
            headless_run.on_snap();
            continue;
        }
        headless_run.on_key(item.code);
        return item.code;
    }
}

} // namespace

const ConsoleDevice headless_device = memory_device(get_key);

void headless_reset(uint8_t normal_color) {
    memory_grid_blank(&memory_device_grid, 25, normal_color);
}
