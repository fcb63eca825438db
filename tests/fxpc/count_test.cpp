// The benchmark's instruction count: the per-block count Unicorn reports, summed at the
// start of each block, equals a count taken one instruction at a time, at every key
// wait of a run of FXEDIT.COM and at its end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "instruction_count.h"
#include "pc.h"
#include "sim/sim_chip.h"

namespace {

struct Counts {
    std::vector<uint64_t> waits;
    uint64_t end = 0;
    PcResult result;
};

template <class Counter> Counts count_run(const std::vector<uint8_t> &codes) {
    std::ifstream file(FXEDIT_COM_PATH, std::ios::binary);
    PcConfig config;
    config.image.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    sim_bus.observer = nullptr;
    Counts counts;
    std::unique_ptr<Counter> counter;
    size_t next = 0;
    config.next_key = [&](uint8_t *code) {
        if (next >= codes.size()) {
            return false;
        }
        counts.waits.push_back(counter->count());
        *code = codes[next++];
        return true;
    };
    config.write_stdout = [](const uint8_t *, size_t size) { return PcWritten{size, false}; };
    EmulatedPc pc(std::move(config));
    counter = std::make_unique<Counter>(pc.engine());
    counts.result = pc.run();
    counts.end = counter->count();
    if constexpr (std::is_same_v<Counter, InstructionCounter>) {
        EXPECT_TRUE(counter->exact());
    }
    return counts;
}

TEST(InstructionCount, BlocksSumToEachInstruction) {
    // Down, +, an entry with a correction, a test-note key, the note on, ESC.
    const std::vector<uint8_t> codes = {0x00, 0x50, '+', 0x0D, '1', 0x08,
                                        'f',  0x0D, ']', ' ',  0x1B};
    const Counts blocks = count_run<InstructionCounter>(codes);
    const Counts steps = count_run<InstructionStepCounter>(codes);
    ASSERT_EQ(blocks.result.end, PC_END_EXIT) << blocks.result.message;
    EXPECT_EQ(blocks.result.status, 0);
    EXPECT_EQ(blocks.waits, steps.waits);
    EXPECT_EQ(blocks.end, steps.end);
    EXPECT_GT(steps.end, steps.waits.back());
}

} // namespace
