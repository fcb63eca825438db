#include "instruction_count.h"

#include <stdexcept>
#include <string>

namespace {

void add_hook(uc_engine *uc, int type, void *callback, void *self) {
    uc_hook hook;
    const uc_err err = uc_hook_add(uc, &hook, type, callback, self, 1, 0);
    if (err != UC_ERR_OK) {
        throw std::runtime_error(std::string("fxpc: cannot hook the instruction count: ") +
                                 uc_strerror(err));
    }
}

} // namespace

InstructionCounter::InstructionCounter(uc_engine *uc) {
    add_hook(uc, UC_HOOK_BLOCK, reinterpret_cast<void *>(on_block), this);
}

void InstructionCounter::on_block(uc_engine *uc, uint64_t address, uint32_t size, void *self) {
    InstructionCounter *counter = static_cast<InstructionCounter *>(self);
    const auto key = std::make_pair(address, size);
    auto found = counter->block_instructions_.find(key);
    if (found == counter->block_instructions_.end()) {
        uc_tb block{};
        const uc_err err = uc_ctl_request_cache(uc, address, &block);
        if (err != UC_ERR_OK || block.size != size) {
            counter->exact_ = false; // no exception may cross Unicorn
            return;
        }
        found = counter->block_instructions_.emplace(key, block.icount).first;
    }
    counter->count_ += found->second;
}

InstructionStepCounter::InstructionStepCounter(uc_engine *uc) {
    add_hook(uc, UC_HOOK_CODE, reinterpret_cast<void *>(on_instruction), this);
}

void InstructionStepCounter::on_instruction(uc_engine *, uint64_t, uint32_t, void *self) {
    ++static_cast<InstructionStepCounter *>(self)->count_;
}
