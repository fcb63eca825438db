/*
 * Routes the device's key requests through one shared record, so a reset can swap the key source.
 */
#include "memory_console.h"

MemoryConsole memory_console;

namespace {

uint16_t get_key() {
    // Null until memory_console_reset has run, so reset before the first key wait.
    return memory_console.next_key(memory_console.key_context);
}

} // namespace

const ConsoleDevice memory_console_device = memory_device(get_key);

void memory_console_reset(uint8_t (*next_key)(void *context), void *key_context) {
    memory_grid_blank(&memory_device_grid, 25, 0x07);
    memory_console.next_key = next_key;
    memory_console.key_context = key_context;
}
