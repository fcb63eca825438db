// Counts the x86 instructions a program executes in the emulated PC: at the start of
// each translation block Unicorn runs, the number of instructions in that block.
#pragma once
#include <stdint.h>

#include <unicorn/unicorn.h>

#include <map>
#include <utility>

class InstructionCounter {
  public:
    explicit InstructionCounter(uc_engine *uc);
    InstructionCounter(const InstructionCounter &) = delete;
    InstructionCounter &operator=(const InstructionCounter &) = delete;

    uint64_t count() const { return count_; }
    // False when Unicorn could not say how many instructions a block holds.
    bool exact() const { return exact_; }

  private:
    static void on_block(uc_engine *uc, uint64_t address, uint32_t size, void *self);

    uint64_t count_ = 0;
    bool exact_ = true;
    // Instructions per block, by its address and size in bytes: asked of Unicorn once.
    std::map<std::pair<uint64_t, uint32_t>, uint16_t> block_instructions_;
};

// The same count, one instruction at a time (slow): to hold the block count to.
class InstructionStepCounter {
  public:
    explicit InstructionStepCounter(uc_engine *uc);
    InstructionStepCounter(const InstructionStepCounter &) = delete;
    InstructionStepCounter &operator=(const InstructionStepCounter &) = delete;

    uint64_t count() const { return count_; }

  private:
    static void on_instruction(uc_engine *uc, uint64_t address, uint32_t size, void *self);

    uint64_t count_ = 0;
};
