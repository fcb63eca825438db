/*
 * Two counters hook themselves into a Unicorn engine and add to their own totals as it runs. One
 * adds a whole block's instructions on entry, looked up in a cache that asks Unicorn only on a
 * miss; the other adds one per instruction.
 */
#include "instruction_count.h"

#include <stdexcept>
#include <string>

namespace {

void add_hook(uc_engine *uc, int type, void *callback, void *self) {
    uc_hook hook;
    // A begin of 1 above an end of 0 makes the hook cover every address. Unicorn keeps self, so
    // the counter must outlive the engine's runs.
    const uc_err err = uc_hook_add(uc, &hook, type, callback, self, 1, 0);
    if (err != UC_ERR_OK) {
        throw std::runtime_error(std::string("fxpc: cannot hook the instruction count: ") +
                                 uc_strerror(err));
    }
}

} // namespace

uint32_t BlockInstructions::of(uc_engine *uc, uint64_t address, uint32_t size, bool *known) {
    // Unicorn ends a block within about a page, so its size fits the low 16 bits.
    const uint64_t key = address << 16 | (size & 0xFFFF);
    // A block at 10100h of 12h bytes has key 101000012h.
    const auto found = counts_.find(key);
    if (found != counts_.end()) {
        *known = true;
        return found->second;
    }
    uc_tb block{};
    const uc_err err = uc_ctl_request_cache(uc, address, &block);
    // The fallback is not stored, so the next entry asks again.
    if (err != UC_ERR_OK || block.size != size) {
        *known = false; // no exception may cross Unicorn
        return size;
    }
    counts_.emplace(key, block.icount);
    *known = true;
    return block.icount;
}

InstructionCounter::InstructionCounter(uc_engine *uc) {
    add_hook(uc, UC_HOOK_BLOCK, reinterpret_cast<void *>(on_block), this);
}

void InstructionCounter::on_block(uc_engine *uc, uint64_t address, uint32_t size, void *self) {
    InstructionCounter *counter = static_cast<InstructionCounter *>(self);
    bool known = false;
    const uint32_t instructions = counter->blocks_.of(uc, address, size, &known);
    if (known) {
        counter->count_ += instructions;
    } else {
        // The block is left out of the count, and exact_ stays false from here on.
        counter->exact_ = false;
    }
}

InstructionStepCounter::InstructionStepCounter(uc_engine *uc) {
    add_hook(uc, UC_HOOK_CODE, reinterpret_cast<void *>(on_instruction), this);
}

void InstructionStepCounter::on_instruction(uc_engine *, uint64_t, uint32_t, void *self) {
    ++static_cast<InstructionStepCounter *>(self)->count_;
}
