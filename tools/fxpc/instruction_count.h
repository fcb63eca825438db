// Counts the x86 instructions a program executes in the emulated PC: at the start of
// each translation block Unicorn runs, the number of instructions in that block.
#pragma once
#include <stdint.h>

#include <unicorn/unicorn.h>

#include <unordered_map>

// The number of instructions in each translation block, asked of Unicorn once per block.
class BlockInstructions {
  public:
    // The instructions of the block at address of size bytes, to be called from a block
    // hook. When Unicorn cannot say, the size in bytes (no fewer than the instructions)
    // and known false.
    uint32_t of(uc_engine *uc, uint64_t address, uint32_t size, bool *known);

  private:
    // By address and size: a block written over is translated anew, perhaps to another
    // size.
    std::unordered_map<uint64_t, uint16_t> counts_;
};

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
    BlockInstructions blocks_;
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
