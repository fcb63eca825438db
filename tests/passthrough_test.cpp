// A whole run's trace against the driver's order of stages, with the FM pass-through
// voices' silencing, set-up and send levels transfer by transfer.
#include <gtest/gtest.h>

#include <cstdio>

#include "fxsim_runner.h"
#include "transfers.h"

namespace {

const uint16_t PTR_BIT_12 = 0x1000;

// The ports of the layout the chip answers at.
struct Layout {
    const char *chip;     // --chip value
    size_t failed_before; // identification tests that fail before this layout's
    uint16_t data0, data1, data3;
    uint16_t data0_high() const { return static_cast<uint16_t>(data0 + 2); }
    uint16_t data2() const { return static_cast<uint16_t>(data1 | 2); }
    uint16_t ptr() const { return static_cast<uint16_t>(data3 + 2); }
};

const Layout standard_620 = {"0x620", 0, 0x620, 0xA20, 0xE20};
const Layout compact_680 = {"0x680:compact", 7, 0x684, 0x688, 0x68C};

// The candidates detection tries before the one that answers, in its order.
const Layout candidates[] = {
    {"0x620", 0, 0x620, 0xA20, 0xE20}, {"0x620:compact", 0, 0x624, 0x628, 0x62C},
    {"0x640", 0, 0x640, 0xA40, 0xE40}, {"0x640:compact", 0, 0x644, 0x648, 0x64C},
    {"0x660", 0, 0x660, 0xA60, 0xE60}, {"0x660:compact", 0, 0x664, 0x668, 0x66C},
    {"0x680", 0, 0x680, 0xA80, 0xE80},
};

// Detection: on the empty bus each failed test reads 0x7800 twice and gives up; the
// passing test reads 0x7800 twice, then 0x141D and 0x141E. Pointer values only.
Transfers detection(const Layout &chip) {
    Transfers lines;
    for (size_t i = 0; i < chip.failed_before; ++i) {
        lines = joined(
            {lines, identification(candidates[i].data1, candidates[i].data3, EMPTY_BUS_WORDS)});
    }
    return joined({lines, identification(chip.data1, chip.data3, SIM_IDENTIFICATION_WORDS)});
}

// The ports of a layout as the expected transfers below name them.
enum Port : uint8_t { PTR, DATA0, DATA0_HIGH, DATA1, DATA2, DATA3 };

struct Write {
    Port port;
    uint16_t value;
};

uint16_t address(const Layout &c, Port port) {
    switch (port) {
    case PTR:
        return c.ptr();
    case DATA0:
        return c.data0;
    case DATA0_HIGH:
        return c.data0_high();
    case DATA1:
        return c.data1;
    case DATA2:
        return c.data2();
    case DATA3:
        return c.data3;
    }
    return 0;
}

template <size_t N> Transfers written(const Layout &c, const Write (&writes)[N]) {
    Transfers lines;
    for (const Write &write : writes) {
        lines.push_back(out(address(c, write.port), write.value));
    }
    return lines;
}

// Channels 30 and 31 out of play, pointer value first: the note register (register 5
// on DATA1) 0x807F, attenuation (register 1 on DATA3) 0xFF, register 3 on DATA0 0.
const Write silencing_writes[] = {
    {PTR, 0x00BE}, {DATA1, 0x807F},                       //
    {PTR, 0x00BF}, {DATA1, 0x807F},                       //
    {PTR, 0x003E}, {DATA3, 0x00FF},                       //
    {PTR, 0x003F}, {DATA3, 0x00FF},                       //
    {PTR, 0x007E}, {DATA0, 0x0000}, {DATA0_HIGH, 0x0000}, //
    {PTR, 0x007F}, {DATA0, 0x0000}, {DATA0_HIGH, 0x0000},
};

// The voices programmed, channel 30 then 31: note register 0x0080; pan byte and loop
// start (register 6); chorus send byte and loop end (register 7); register 1 with the
// reverb send byte; register 0 on DATA0; the start address (register 0 on DATA1).
const Write setup_writes[] = {
    {PTR, 0x00BE}, {DATA1, 0x0080},                       //
    {PTR, 0x00DE}, {DATA0, 0xFFE0}, {DATA0_HIGH, 0xFFFF}, // pan 0xFF
    {PTR, 0x00FE}, {DATA0, 0xFFE8}, {DATA0_HIGH, 0x00FF}, //
    {PTR, 0x003E}, {DATA0, 0x0000}, {DATA0_HIGH, 0x0000}, //
    {PTR, 0x001E}, {DATA0, 0x0000}, {DATA0_HIGH, 0x0000}, //
    {PTR, 0x001E}, {DATA1, 0xFFE3}, {DATA2, 0x00FF},      //
    {PTR, 0x00BF}, {DATA1, 0x0080},                       //
    {PTR, 0x00DF}, {DATA0, 0xFFF0}, {DATA0_HIGH, 0x00FF}, // pan 0x00
    {PTR, 0x00FF}, {DATA0, 0xFFF8}, {DATA0_HIGH, 0x00FF}, //
    {PTR, 0x003F}, {DATA0, 0x00FF}, {DATA0_HIGH, 0x0000}, //
    {PTR, 0x001F}, {DATA0, 0x8000}, {DATA0_HIGH, 0x0000}, //
    {PTR, 0x001F}, {DATA1, 0xFFF3}, {DATA2, 0x00FF},
};

// Channel 30's register 1 on DATA0: the pointer and the low word before the polls of
// PTR, the high word after them with no pointer write of its own.
const Write before_polls[] = {{PTR, 0x003E}, {DATA0, 0x0000}};
const Write after_polls[] = {
    {DATA0_HIGH, 0x4828},                                        // no pointer write
    {PTR, 0x003C},        {DATA1, 0x0000},                       // register 1, channel field 28
    {PTR, 0x007E},        {DATA0, 0xFFFF}, {DATA0_HIGH, 0xFFFF}, // register 3 on DATA0
    {PTR, 0x007F},        {DATA0, 0xFFFF}, {DATA0_HIGH, 0xFFFF},
};

// The send levels, channel 30 then 31, reverb before chorus. Each byte field reads back
// what the set-up left in its register and writes only its byte anew.
std::vector<std::string> sends(const Layout &c, uint8_t reverb, uint8_t chorus) {
    const uint16_t r = static_cast<uint16_t>(reverb << 8), s = static_cast<uint16_t>(chorus << 8);
    return joined({
        byte_field(c.ptr(), 0x3E, c.data0, 0x0000, r, 0x4828, 0x4828), // the words around the polls
        byte_field(c.ptr(), 0xFE, c.data0, 0xFFE8, 0xFFE8, 0x00FF,
                   0x00FF | s), // channel 30's loop end
        byte_field(c.ptr(), 0x3F, c.data0, 0x00FF, 0x00FF | r, 0x0000,
                   0x0000), // channel 31's low byte 0xFF
        byte_field(c.ptr(), 0xFF, c.data0, 0xFFF8, 0xFFF8, 0x00FF,
                   0x00FF | s), // channel 31's loop end
    });
}

// Reads the trace stage by stage, failing the test where it runs out.
class TraceWalk {
  public:
    explicit TraceWalk(const std::vector<TraceLine> &trace) : trace_(trace) {}

    std::vector<TraceLine> take(size_t count) {
        std::vector<TraceLine> lines;
        while (lines.size() < count && at_ < trace_.size()) {
            lines.push_back(trace_[at_++]);
        }
        EXPECT_EQ(lines.size(), count) << "the trace ends early";
        return lines;
    }
    std::vector<std::string> take_text(size_t count) { return format_transfers(take(count)); }
    // The run of reads of one port starting here.
    std::vector<TraceLine> take_reads(uint16_t port) {
        std::vector<TraceLine> lines;
        while (at_ < trace_.size() && trace_[at_].kind == TraceLine::IN &&
               trace_[at_].port == port) {
            lines.push_back(trace_[at_++]);
        }
        return lines;
    }
    bool at_end() const { return at_ == trace_.size(); }
    size_t left() const { return trace_.size() - at_; }

  private:
    const std::vector<TraceLine> &trace_;
    size_t at_ = 0;
};

size_t count_kind(const std::vector<TraceLine> &lines, TraceLine::Kind kind) {
    size_t count = 0;
    for (const TraceLine &line : lines) {
        count += line.kind == kind;
    }
    return count;
}

// The audition keys of these runs and what each makes before its pass's rewrite.
size_t action_transfers(const std::string &key) {
    return key == "space" ? 2 : 5; // note register word; byte field of a send
}

uint8_t key_code(const std::string &key) {
    return key == "space" ? 0x20 : key == "0x22" ? 0x22 : static_cast<uint8_t>(key[0]);
}

struct RunCase {
    const char *name;
    const Layout *chip;
    std::vector<std::string> keys; // audition keys, each pressed once, before ESC
    bool sounding;                 // the note sounds at ESC
    uint8_t reverb, chorus;        // the send levels channels 30 and 31 receive
    bool ptr_stuck;
};

std::vector<std::string> repeated(const std::string &key, int times) {
    return std::vector<std::string>(static_cast<size_t>(times), key);
}

// Walks a whole run: detection, silencing, load, the editor's passes, release, store,
// the set-up with its polls and the sends, and nothing after them.
void expect_driver_order(const RunCase &c) {
    std::string script;
    for (const std::string &key : c.keys) {
        script += key + " ";
    }
    std::vector<std::string> args = {"--chip", c.chip->chip};
    if (c.ptr_stuck) {
        args.push_back("--ptr-stuck");
    }
    const FxsimResult run = run_fxsim(script + "esc", args);
    // A chip that stopped answering is not reported as stored: status 1, as for no chip.
    ASSERT_EQ(run.status, c.ptr_stuck ? 1 : 0) << run.err;
    EXPECT_EQ(run.out, "");
    const Layout &chip = *c.chip;
    const uint16_t p = chip.ptr();
    TraceWalk walk(run.trace);

    const std::vector<std::string> found = detection(chip);
    EXPECT_EQ(walk.take_text(found.size()), found) << "detection";
    EXPECT_EQ(walk.take_text(14), written(chip, silencing_writes)) << "silencing";

    // The load only reads, after a pointer write per register.
    const std::vector<TraceLine> load = walk.take(STORE_TRANSFERS);
    EXPECT_EQ(count_kind(load, TraceLine::IN), 51u) << "43 words and 4 double words";
    for (const TraceLine &line : load) {
        if (line.kind == TraceLine::OUT) {
            EXPECT_EQ(line.port, p) << "the load writes nothing but pointer values";
        }
    }

    walk.take(18); // the test note's opening writes, checked with the audition keys
    std::vector<TraceLine> pass;
    for (size_t k = 0; k <= c.keys.size(); ++k) {
        SCOPED_TRACE("pass " + std::to_string(k));
        pass = walk.take(STORE_TRANSFERS);
        EXPECT_EQ(count_kind(pass, TraceLine::OUT), STORE_TRANSFERS) << "a pass only writes";
        const std::vector<TraceLine> key = walk.take(1);
        const uint8_t code = k < c.keys.size() ? key_code(c.keys[k]) : 0x1B;
        ASSERT_TRUE(!key.empty() && key[0].kind == TraceLine::KEY && key[0].value == code)
            << "key " << std::hex << int(code);
        if (k < c.keys.size()) {
            walk.take(action_transfers(c.keys[k]));
        }
    }

    if (c.sounding) {
        EXPECT_EQ(walk.take_text(2),
                  (std::vector<std::string>{out(p, 0x00A0), out(chip.data1, 0x8060)}))
            << "release";
    }
    EXPECT_EQ(format_transfers(walk.take(STORE_TRANSFERS)), format_transfers(pass))
        << "the store writes what the last pass wrote";

    // The set-up: 45 writes and the reads of the two polls.
    EXPECT_EQ(walk.take_text(34), written(chip, setup_writes)) << "the voices programmed";
    EXPECT_EQ(walk.take_text(2), written(chip, before_polls)) << "the low word before the polls";
    const std::vector<TraceLine> polls = walk.take_reads(p);
    if (c.ptr_stuck) {
        ASSERT_FALSE(polls.empty());
        for (const TraceLine &read : polls) {
            ASSERT_EQ(read.value & PTR_BIT_12, 0) << "bit 12 held at 0";
        }
    } else {
        // Bit 12 at 0 until the first 1, at 1 until the first 0, and no read after it.
        ASSERT_GE(polls.size(), 2u);
        size_t i = 0;
        while (i < polls.size() && (polls[i].value & PTR_BIT_12) == 0) {
            ++i;
        }
        ASSERT_LT(i, polls.size() - 1) << "bit 12 seen at 1 before the last read";
        while (i < polls.size() - 1) {
            EXPECT_NE(polls[i++].value & PTR_BIT_12, 0) << "read " << i << " of the second poll";
        }
        EXPECT_EQ(polls.back().value & PTR_BIT_12, 0) << "the last read sees bit 12 at 0";
    }
    EXPECT_EQ(walk.take_text(9), written(chip, after_polls))
        << "the high word after the polls, then the last three writes";

    EXPECT_EQ(walk.take_text(20), sends(chip, c.reverb, c.chorus)) << "the send levels";
    EXPECT_TRUE(walk.at_end()) << walk.left() << " transfers after the sends";

    EXPECT_EQ(run.final.rows, 25);
    EXPECT_EQ(run.final.row(1), "FX Processor updated!");
    const bool said_no_answer = run.final.row(3).find("did not answer") != std::string::npos;
    EXPECT_EQ(said_no_answer, c.ptr_stuck) << run.final.row(3);
    EXPECT_NE(run.final.row(3), "");
}

TEST(Passthrough, WholeRunFollowsTheDriversOrder) {
    const RunCase cases[] = {
        {"sends never changed", &standard_620, {}, false, 0x80, 0x80, false},
        {"right brace once, colon once", &standard_620, {"}", ":"}, false, 133, 123, false},
        {"note sounding at ESC", &standard_620, {"space"}, true, 0x80, 0x80, false},
        {"sends at 255 and 0", &standard_620,
         joined({repeated("}", 25), repeated("]", 2), repeated(":", 25), repeated(";", 3)}), false,
         255, 0, false},
        {"compact layout at 0x680", &compact_680, {"space"}, true, 0x80, 0x80, false},
    };
    for (const RunCase &c : cases) {
        SCOPED_TRACE(c.name);
        expect_driver_order(c);
    }
}

// A chip whose PTR bit 12 never moves: the polls give up, the rest of the set-up and the
// sends are still made, the closing screen says so and the run ends 1.
TEST(Passthrough, StuckPointerPortEndsTheWaitsAndTheRunGoesOn) {
    expect_driver_order({"PTR stuck", &standard_620, {}, false, 0x80, 0x80, true});
}

} // namespace
