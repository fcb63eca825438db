// fxpc_bench: the x86 instructions FXEDIT.COM executes in the emulated PC, on the
// simulated chip at 0x620, from one key wait to the next (one editor pass) for a few
// keys, and for a whole run, beside the port transfers of the same stretch, and the
// sizes of FXEDIT.COM and FXSET.COM beside the compiler's version; each figure that has a
// goal or a budget beside it and the bar to beat.
// An editor pass writes all 47 registers: 98 port writes, the floor no change may cut.
//
// Counted per translation block with the block's instruction count from Unicorn, and
// held to a count taken one instruction at a time. A rep-prefixed string instruction
// counts once per repetition, as Unicorn runs it.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "instruction_count.h"
#include "pc.h"
#include "shared/headless/key_script.h"
#include "sim/sim_chip.h"

namespace {

// At most goal; bar, the figure to beat. 0: no goal.
struct Goal {
    uint64_t goal, bar;
};
constexpr Goal NO_GOAL = {0, 0};
constexpr Goal DOWN_GOAL = {1000, 900};
constexpr Goal PLUS_GOAL = {1600, 1200};
constexpr Goal AUDITION_GOAL = {1000, 900};
constexpr Goal TAB_GOAL = {6500, 4000};
constexpr Goal PANEL_GOAL = {12000, 10000};
constexpr Goal PANEL_CLOSED_GOAL = {20000, 15000};
constexpr Goal NAVIGATION_GOAL = {1000, 900};
constexpr Goal START_GOAL = {46000, 20000};
constexpr Goal ESC_GOAL = {5000, 4500};
// Byte budgets: FXEDIT.COM with the key hints and the compare; FXSET.COM.
constexpr Goal SIZE_BUDGET = {9728, 8704};
constexpr Goal FXSET_SIZE_BUDGET = {10240, 9216};

std::vector<uint8_t> read_program(const char *path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

// The goal column: "goal N, bar M" and how the figure stands against them.
void print_goal(uint64_t figure, Goal goal) {
    if (goal.goal == 0) {
        std::printf("\n");
        return;
    }
    std::printf("  goal %6llu, bar %6llu: %s\n", static_cast<unsigned long long>(goal.goal),
                static_cast<unsigned long long>(goal.bar),
                figure < goal.bar     ? "beats the bar"
                : figure <= goal.goal ? "within the goal"
                                      : "OVER THE GOAL");
}

// A program's size beside the compiler that built it, against its byte budget.
void print_size(const char *name, size_t size, Goal budget) {
    std::printf("%-44s %8zu bytes (%s)  budget %6llu, bar %6llu: %s\n", name, size,
                FXEDIT_DOS_COMPILER, static_cast<unsigned long long>(budget.goal),
                static_cast<unsigned long long>(budget.bar),
                size < budget.bar     ? "beats the bar"
                : size <= budget.goal ? "within the budget"
                                      : "OVER THE BUDGET");
}

struct Transfers {
    uint64_t writes = 0, reads = 0;
};

void count_transfer(void *context, bool write, uint16_t, uint16_t) {
    Transfers *transfers = static_cast<Transfers *>(context);
    ++(write ? transfers->writes : transfers->reads);
}

// Where the run stood when the program took a key: the first code of each key wait.
struct Mark {
    uint64_t instructions;
    Transfers transfers;
};

struct Run {
    std::vector<Mark> waits; // one per key wait, in order
    Mark end;                // when the program exited
    PcResult result;
};

template <class Counter> Run run(const std::vector<uint8_t> &image, const std::string &keys) {
    std::vector<ScriptItem> script;
    std::string error;
    if (!key_script_parse(keys, &script, &error)) {
        std::fprintf(stderr, "fxpc_bench: %s\n", error.c_str());
        std::exit(1);
    }
    Transfers transfers;
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    sim_bus.observer = count_transfer;
    sim_bus.observer_context = &transfers;

    Run result;
    size_t next = 0;
    std::unique_ptr<Counter> counter;
    uint64_t last_wait = ~uint64_t{0};
    PcConfig config;
    config.image = image;
    config.next_key = [&](uint8_t *code) {
        while (next < script.size() && script[next].snap) {
            ++next;
        }
        if (next >= script.size()) {
            return false;
        }
        *code = script[next++].code;
        // The scan code of an extended key is taken in the same wait.
        if (counter->count() != last_wait) {
            last_wait = counter->count();
            result.waits.push_back({last_wait, transfers});
        }
        return true;
    };
    config.write_stdout = [](const uint8_t *, size_t size) { return PcWritten{size, false}; };
    EmulatedPc pc(std::move(config));
    counter = std::make_unique<Counter>(pc.engine());
    result.result = pc.run();
    result.end = {counter->count(), transfers};
    sim_bus.observer = nullptr;
    if constexpr (std::is_same_v<Counter, InstructionCounter>) {
        if (!counter->exact()) {
            std::fprintf(stderr, "fxpc_bench: a block's instruction count was not known\n");
            std::exit(1);
        }
    }
    return result;
}

Mark between(const Mark &from, const Mark &to) {
    return {
        to.instructions - from.instructions,
        {to.transfers.writes - from.transfers.writes, to.transfers.reads - from.transfers.reads}};
}

void print_row(const char *what, const Mark &mark, Goal goal) {
    std::printf("%-44s %8llu %6llu+%-5llu", what,
                static_cast<unsigned long long>(mark.instructions),
                static_cast<unsigned long long>(mark.transfers.writes),
                static_cast<unsigned long long>(mark.transfers.reads));
    print_goal(mark.instructions, goal);
}

} // namespace

int main() {
    const std::vector<uint8_t> image = read_program(FXEDIT_COM_PATH);
    const std::vector<uint8_t> fxset = read_program(FXSET_COM_PATH);
    for (const auto &[program, path] :
         {std::pair{&image, FXEDIT_COM_PATH}, {&fxset, FXSET_COM_PATH}}) {
        if (program->empty()) {
            std::fprintf(stderr, "fxpc_bench: cannot read %s\n", path);
            return 1;
        }
    }
    // Key waits: 0 start, 1 Down, 2 +, 3 Enter, 4 '1', 5 'f', 6 Enter, 7 ], 8 c, 9 Tab,
    // 10 Tab, 11 r, 12 t, 13 Tab, 14 Tab, 15 Esc.
    const std::string keys = "down + enter \"1f\" enter ] c tab tab r t tab tab esc";
    const Run counted = run<InstructionCounter>(image, keys);
    const Run stepped = run<InstructionStepCounter>(image, keys);
    if (counted.result.end != PC_END_EXIT || counted.waits.size() != 15) {
        std::fprintf(stderr, "fxpc_bench: the run did not go as the key script says\n");
        return 1;
    }
    bool same = stepped.end.instructions == counted.end.instructions &&
                stepped.waits.size() == counted.waits.size();
    for (size_t i = 0; same && i < counted.waits.size(); ++i) {
        same = stepped.waits[i].instructions == counted.waits[i].instructions;
    }
    if (!same) {
        std::fprintf(stderr, "fxpc_bench: the block count and the step count differ\n");
        return 1;
    }

    const std::vector<Mark> &w = counted.waits;
    std::printf("FXEDIT.COM in fxpc, chip at 0x620; key script: %s\n\n", keys.c_str());
    std::printf("%-44s %8s %12s\n", "from one key wait to the next", "x86 ins", "writes+reads");
    print_row("Down", between(w[0], w[1]), DOWN_GOAL);
    print_row("+ (the chorus type recognised, its text)", between(w[1], w[2]), PLUS_GOAL);
    print_row("Enter \"1f\" Enter: Enter (the entry opens)", between(w[2], w[3]), NO_GOAL);
    print_row("  '1' (typed, shown)", between(w[3], w[4]), NO_GOAL);
    print_row("  'f'", between(w[4], w[5]), NO_GOAL);
    print_row("  Enter (the value taken, the pass)", between(w[5], w[6]), NO_GOAL);
    print_row("  the whole entry, four keys", between(w[2], w[6]), NO_GOAL);
    print_row("] (reverb send up, an audition key)", between(w[6], w[7]), AUDITION_GOAL);
    print_row("c (the next chorus type, its group redrawn)", between(w[7], w[8]), NO_GOAL);
    // Tab redraws the values that differ between the two sets and the type texts of
    // their groups: first the chorus group alone, then all three.
    print_row("Tab (the start values; chorus edited)", between(w[8], w[9]), TAB_GOAL);
    print_row("Tab again (the user's values back)", between(w[9], w[10]), TAB_GOAL);
    print_row("Tab, every group edited (r t)", between(w[12], w[13]), TAB_GOAL);
    print_row("Tab again", between(w[13], w[14]), TAB_GOAL);
    std::printf("\n");
    print_row("start to the first key wait", between({0, {}}, w[0]), START_GOAL);
    print_row("Esc to the exit", between(w[14], counted.end), ESC_GOAL);
    // Comparing, ESC first puts the user's values back for the store.
    const Run comparing = run<InstructionCounter>(image, "c tab esc");
    if (comparing.result.end != PC_END_EXIT || comparing.waits.size() != 3) {
        std::fprintf(stderr, "fxpc_bench: the run \"c tab esc\" did not go as it says\n");
        return 1;
    }
    print_row("Esc to the exit while comparing (c tab esc)",
              between(comparing.waits[2], comparing.end), ESC_GOAL);
    print_row("the whole run", counted.end, NO_GOAL);
    std::printf("\n");
    // Waits: 0 start, 1 F1, 2 Down (closes the panel), 3 End, 4 Home, 5 PgDn, 6 PgUp,
    // 7 PgDn, 8 h, 9 Space (closes it, the selection on row 8), 10 Esc.
    const std::string panel_keys = "f1 down end home pgdn pgup pgdn h space esc";
    const Run panel = run<InstructionCounter>(image, panel_keys);
    if (panel.result.end != PC_END_EXIT || panel.waits.size() != 10) {
        std::fprintf(stderr, "fxpc_bench: the run \"%s\" did not go as it says\n",
                     panel_keys.c_str());
        return 1;
    }
    const std::vector<Mark> &p = panel.waits;
    std::printf("key script: %s\n", panel_keys.c_str());
    print_row("F1 (the key panel drawn)", between(p[0], p[1]), PANEL_GOAL);
    print_row("Down (the panel closed, rows 1-22 again)", between(p[1], p[2]), PANEL_CLOSED_GOAL);
    print_row("End", between(p[2], p[3]), NAVIGATION_GOAL);
    print_row("Home", between(p[3], p[4]), NAVIGATION_GOAL);
    print_row("PgDn", between(p[4], p[5]), NAVIGATION_GOAL);
    print_row("PgUp", between(p[5], p[6]), NAVIGATION_GOAL);
    print_row("h (the panel, the selection on row 8)", between(p[7], p[8]), PANEL_GOAL);
    print_row("Space (closed: rows 1-22, the reverb type)", between(p[8], p[9]), PANEL_CLOSED_GOAL);
    std::printf("\n");
    print_size("FXEDIT.COM", image.size(), SIZE_BUDGET);
    print_size("FXSET.COM", fxset.size(), FXSET_SIZE_BUDGET);
    std::printf("\nthe block count equals the count taken one instruction at a time\n");
    return 0;
}
