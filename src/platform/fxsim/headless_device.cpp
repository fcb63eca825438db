#include "platform/fxsim/headless_device.h"

#include <cstdlib>

HeadlessRun headless_run;

namespace {

uint8_t get_key() {
    for (;;) {
        if (headless_run.next_item >= headless_run.script.size()) {
            headless_run.on_script_end();
            std::abort();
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
