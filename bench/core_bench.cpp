// CPU cost of the core on the simulated chip: one editor pass, a whole run from
// detection to the closing lines, and the port transfers each stage makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "chip/emu.h"
#include "console/console.h"
#include "console/stdout_write.h"
#include "editor/editor.h"
#include "fx/fx.h"
#include "memory_console.h"
#include "shell/core_reset.h"
#include "shell/driver.h"
#include "sim/sim_chip.h"
#include "voices/audition.h"
#include "voices/fm_passthrough.h"

// The driver's error path; the simulated chip is always found here, so it never runs.
void stdout_write(const char *text) {
    std::fputs(text, stdout);
}

namespace {

const uint8_t KEY_NO_ACTION = 0x01, PC_KEY_ESC = 0x1B;
const uint16_t CHIP_BASE = 0x620;

// The records that live for a run, as a fresh start finds them, and the chip powered up.
void fresh_run_state() {
    core_reset();
    sim_chip_power_up(&sim_bus.chip, true, CHIP_BASE, false, false);
    sim_bus.observer = nullptr;
    sim_bus.observer_context = nullptr;
}

// Detection, silencing and load: what the driver does before the editor opens.
void before_editor(uint8_t (*next_key)(void *), void *context) {
    fresh_run_state();
    memory_console_reset(next_key, context);
    console_open(&memory_console_device);
    emu_detect();
    fm_passthrough_silence();
    fx_load_all();
}

// (a) One pass: the store of all 47 registers, the highlight and the key wait. The
// key has no action, so a pass is all the loop does; ESC ends the editor once timing
// is done.
uint8_t pass_key(void *context) {
    return static_cast<benchmark::State *>(context)->KeepRunning() ? KEY_NO_ACTION : PC_KEY_ESC;
}

void BM_EditorPass(benchmark::State &state) {
    before_editor(pass_key, &state);
    // The opening (screen, test note, first pass) runs before the first key, untimed.
    editor_run();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("time per pass");
}
BENCHMARK(BM_EditorPass);

// (b) A whole run: detection to the closing lines, with a few edits and the note
// sounding at ESC, so every stage including the release does its work.
const uint8_t run_keys[] = {
    '+', 0x00, 0x50, '+', '}', ':', 'P', ' ', PC_KEY_ESC,
};

struct KeyFeed {
    size_t next;
};

uint8_t fed_key(void *context) {
    KeyFeed *feed = static_cast<KeyFeed *>(context);
    return feed->next < std::size(run_keys) ? run_keys[feed->next++] : PC_KEY_ESC;
}

// The reset between runs is timed with the run: pausing the timer costs more than it.
// BM_ResetBetweenRuns gives its share.
void reset_for_run(KeyFeed *feed) {
    fresh_run_state();
    memory_console_reset(fed_key, feed);
    feed->next = 0;
}

void BM_WholeRun(benchmark::State &state) {
    KeyFeed feed{0};
    for (auto _ : state) {
        reset_for_run(&feed);
        if (driver_run(&memory_console_device) != RUN_DONE) {
            state.SkipWithError("the simulated chip was not detected");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetLabel("time per run, reset included");
}
BENCHMARK(BM_WholeRun);

void BM_ResetBetweenRuns(benchmark::State &state) {
    KeyFeed feed{0};
    for (auto _ : state) {
        reset_for_run(&feed);
        benchmark::DoNotOptimize(sim_bus.chip.words);
        benchmark::DoNotOptimize(memory_device_grid.cells);
    }
}
BENCHMARK(BM_ResetBetweenRuns);

// (c) The port transfers of each stage, counted by the simulated bus's observer.
enum Stage : uint8_t {
    STAGE_DETECT,
    STAGE_SILENCE,
    STAGE_LOAD,
    STAGE_EDITOR_OPENING, // screen, test note set-up, first pass: not one of the figures
    STAGE_EDITOR_PASS,
    STAGE_EDITOR_CLOSED,
    STAGE_RELEASE,
    STAGE_STORE,
    STAGE_ENABLE,
    STAGE_SENDS,
    STAGE_COUNT
};

struct StageTally {
    Stage stage;
    unsigned writes[STAGE_COUNT];
    unsigned reads[STAGE_COUNT];
};

void count_transfer(void *context, bool write, uint16_t, uint16_t) {
    StageTally *tally = static_cast<StageTally *>(context);
    ++(write ? tally->writes : tally->reads)[tally->stage];
}

// The first key wait follows the opening, the second one pass of a key without action.
uint8_t staged_key(void *context) {
    StageTally *tally = static_cast<StageTally *>(context);
    if (tally->stage == STAGE_EDITOR_OPENING) {
        tally->stage = STAGE_EDITOR_PASS;
        return KEY_NO_ACTION;
    }
    tally->stage = STAGE_EDITOR_CLOSED;
    return PC_KEY_ESC;
}

// The driver's stages one by one, so that each one's transfers are told apart.
void staged_run(StageTally *tally) {
    *tally = StageTally{};
    fresh_run_state();
    memory_console_reset(staged_key, tally);
    console_open(&memory_console_device);
    sim_bus.observer = count_transfer;
    sim_bus.observer_context = tally;
    tally->stage = STAGE_DETECT;
    emu_detect();
    tally->stage = STAGE_SILENCE;
    fm_passthrough_silence();
    tally->stage = STAGE_LOAD;
    fx_load_all();
    tally->stage = STAGE_EDITOR_OPENING;
    editor_run();
    tally->stage = STAGE_RELEASE;
    audition_release();
    tally->stage = STAGE_STORE;
    fx_store_all();
    tally->stage = STAGE_ENABLE;
    fm_passthrough_enable();
    tally->stage = STAGE_SENDS;
    fm_passthrough_apply_sends(audition_voice.setting[AUDITION_REVERB_SEND],
                               audition_voice.setting[AUDITION_CHORUS_SEND]);
    sim_bus.observer = nullptr;
}

struct StageFigures {
    const char *name;
    Stage stage;
    unsigned expected_writes, expected_reads;
    const char *note;
};

// Expected: 8 transfers to find the chip at 0x620 standard (four pointer writes, four
// reads); 14 writes to silence; 43 word and 4 double-word reads to load; 98 writes per
// pass and per store; 45 writes and at least 2 reads to enable (the simulated chip
// flips PTR bit 12 every 3 reads); four byte fields of 3 writes and 2 reads each.
const StageFigures stage_figures[] = {
    {"detect", STAGE_DETECT, 4, 4, ""},
    {"silence", STAGE_SILENCE, 14, 0, ""},
    {"load", STAGE_LOAD, 47, 51, ""},
    {"editor_pass", STAGE_EDITOR_PASS, 98, 0, ""},
    {"store", STAGE_STORE, 98, 0, ""},
    {"enable", STAGE_ENABLE, 45, 2, "; expected_reads is the least"},
    {"apply_sends", STAGE_SENDS, 12, 8, ""},
};

void BM_StageTransfers(benchmark::State &state, const StageFigures *figures) {
    StageTally tally{};
    for (auto _ : state) {
        staged_run(&tally);
    }
    state.counters["writes"] = tally.writes[figures->stage];
    state.counters["expected_writes"] = figures->expected_writes;
    state.counters["reads"] = tally.reads[figures->stage];
    state.counters["expected_reads"] = figures->expected_reads;
    state.SetLabel(std::string("time: all stages") + figures->note);
}

int register_stage_benchmarks() {
    for (const StageFigures &figures : stage_figures) {
        benchmark::RegisterBenchmark((std::string("BM_StageTransfers/") + figures.name).c_str(),
                                     BM_StageTransfers, &figures);
    }
    return 0;
}
const int stage_benchmarks_registered = register_stage_benchmarks();

} // namespace

BENCHMARK_MAIN();
