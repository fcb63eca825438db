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

// Channels 30 and 31 out of play: note register, attenuation 0xFF, register 3 cleared.
std::vector<std::string> silencing(const Layout &c) {
    return joined({
        word(c.ptr(), 0xBE, c.data1, 0x807F), // 0x541E
        word(c.ptr(), 0xBF, c.data1, 0x807F), // 0x541F
        word(c.ptr(), 0x3E, c.data3, 0x00FF), // 0x181E
        word(c.ptr(), 0x3F, c.data3, 0x00FF), // 0x181F
        dword(c.ptr(), 0x7E, c.data0, 0),     // 0x301E
        dword(c.ptr(), 0x7F, c.data0, 0),     // 0x301F
    });
}

// Steps 1 to 12 of the set-up: channel 30, then channel 31.
std::vector<std::string> channel_setup(const Layout &c) {
    return joined({
        word(c.ptr(), 0xBE, c.data1, 0x0080),      // 0x541E
        dword(c.ptr(), 0xDE, c.data0, 0xFFFFFFE0), // 0x601E: pan 0xFF
        dword(c.ptr(), 0xFE, c.data0, 0x00FFFFE8), // 0x701E
        dword(c.ptr(), 0x3E, c.data0, 0x00000000), // 0x101E
        dword(c.ptr(), 0x1E, c.data0, 0x00000000), // 0x001E
        dword(c.ptr(), 0x1E, c.data1, 0x00FFFFE3), // 0x041E
        word(c.ptr(), 0xBF, c.data1, 0x0080),      // 0x541F
        dword(c.ptr(), 0xDF, c.data0, 0x00FFFFF0), // 0x601F: pan 0x00
        dword(c.ptr(), 0xFF, c.data0, 0x00FFFFF8), // 0x701F
        dword(c.ptr(), 0x3F, c.data0, 0x000000FF), // 0x101F
        dword(c.ptr(), 0x1F, c.data0, 0x00008000), // 0x001F
        dword(c.ptr(), 0x1F, c.data1, 0x00FFFFF3), // 0x041F
    });
}

// The send levels, channel 30 then 31, reverb before chorus. Each byte field reads back
// what the set-up left in its register and writes only its byte anew.
std::vector<std::string> sends(const Layout &c, uint8_t reverb, uint8_t chorus) {
    const uint16_t r = static_cast<uint16_t>(reverb << 8), s = static_cast<uint16_t>(chorus << 8);
    return joined({
        byte_field(c.ptr(), 0x3E, c.data0, 0x0000, r, 0x4828, 0x4828), // the raw steps' words
        byte_field(c.ptr(), 0xFE, c.data0, 0xFFE8, 0xFFE8, 0x00FF,
                   0x00FF | s), // step 3's high word
        byte_field(c.ptr(), 0x3F, c.data0, 0x00FF, 0x00FF | r, 0x0000,
                   0x0000), // step 10's low byte
        byte_field(c.ptr(), 0xFF, c.data0, 0xFFF8, 0xFFF8, 0x00FF,
                   0x00FF | s), // step 9's high word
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
        while (at_ < trace_.size() && trace_[at_].kind == TraceLine::In &&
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
// the set-up's 21 steps and the sends, and nothing after them.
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
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    const Layout &chip = *c.chip;
    const uint16_t p = chip.ptr();
    TraceWalk walk(run.trace);

    const std::vector<std::string> found = detection(chip);
    EXPECT_EQ(walk.take_text(found.size()), found) << "detection";
    EXPECT_EQ(walk.take_text(14), silencing(chip)) << "silencing";

    // The load only reads, after a pointer write per register.
    const std::vector<TraceLine> load = walk.take(STORE_TRANSFERS);
    EXPECT_EQ(count_kind(load, TraceLine::In), 51u) << "43 words and 4 double words";
    for (const TraceLine &line : load) {
        if (line.kind == TraceLine::Out) {
            EXPECT_EQ(line.port, p) << "the load writes nothing but pointer values";
        }
    }

    walk.take(18); // the test note's opening writes, checked with the audition keys
    std::vector<TraceLine> pass;
    for (size_t k = 0; k <= c.keys.size(); ++k) {
        SCOPED_TRACE("pass " + std::to_string(k));
        pass = walk.take(STORE_TRANSFERS);
        EXPECT_EQ(count_kind(pass, TraceLine::Out), STORE_TRANSFERS) << "a pass only writes";
        const std::vector<TraceLine> key = walk.take(1);
        const uint8_t code = k < c.keys.size() ? key_code(c.keys[k]) : 0x1B;
        ASSERT_TRUE(!key.empty() && key[0].kind == TraceLine::Key && key[0].value == code)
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
    EXPECT_EQ(walk.take_text(34), channel_setup(chip)) << "steps 1 to 12";
    EXPECT_EQ(walk.take_text(2), (std::vector<std::string>{out(p, 0x003E), out(chip.data0, 0)}))
        << "steps 13 and 14";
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
    EXPECT_EQ(walk.take_text(9), joined({
                                     {out(chip.data0_high(), 0x4828)}, // step 17, no pointer
                                     {out(p, 0x003C), out(chip.data1, 0x0000)},       // 18, 19
                                     dword(chip.ptr(), 0x7E, chip.data0, 0xFFFFFFFF), // 0x301E
                                     dword(chip.ptr(), 0x7F, chip.data0, 0xFFFFFFFF), // 0x301F
                                 }))
        << "steps 17 to 21";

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
// sends are still made, and the closing screen says so.
TEST(Passthrough, StuckPointerPortEndsTheWaitsAndTheRunGoesOn) {
    expect_driver_order({"PTR stuck", &standard_620, {}, false, 0x80, 0x80, true});
}

} // namespace
