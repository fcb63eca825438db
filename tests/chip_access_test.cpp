// Register access, byte-field updates and detection, checked transfer by transfer
// against a scripted port seam.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chip/emu.h"
#include "fake_ports.h"
#include "transfers.h"

namespace {

using Result = std::optional<uint32_t>; // what a read returns; none for a write

// The three values are data0, data1 and data3. The standard layout puts them at the base, the base
// + 0x400 and the base + 0x800; the compact one below at the base + 4, + 8 and + 0xC.
const EmuPorts standard_620 = {0x620, 0xA20, 0xE20}; // DATA2 0xA22, PTR 0xE22
const EmuPorts compact_660 = {0x664, 0x668, 0x66C};  // DATA2 0x66A, PTR 0x66E

// PTR and the six word ports, DATA2 among them, as the layout places them.
void expect_ports(const EmuPorts &expected) {
    // Order matters: each data port is followed by its partner two above, so 0x664, 0x668, 0x66C
    // give 664, 666, 668, 66a, 66c, 66e. The casts are needed because uint16_t arithmetic yields
    // int, which braces refuse to narrow.
    const uint16_t word_ports[6] = {expected.data0, static_cast<uint16_t>(expected.data0 + 2),
                                    expected.data1, static_cast<uint16_t>(expected.data1 | 2),
                                    expected.data3, static_cast<uint16_t>(expected.data3 + 2)};
    EXPECT_EQ(emu_chip.ptr, expected.data3 + 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(emu_chip.word_ports[i], word_ports[i]) << "word port " << i;
    }
}

// One scripted operation. The trailing default lets cases for writes leave the result out, and it
// then has to compare equal to the empty Result their lambdas return.
struct AccessCase {
    const char *name;
    EmuPorts layout;
    // Reads of PTR take words from this list too, as the wait cases show, so it must hold one word
    // for each "in" line of the transfers.
    std::vector<uint16_t> reads; // words the ports answer, in order
    // Held as a callable so that it runs only after the loop has reset the fake ports, queued the
    // words and chosen the layout.
    std::function<Result()> operation;
    // Direction, port and value, the last two as four lower-case hex digits.
    Transfers transfers;
    Result result = std::nullopt;
};

// The expected pointer is the register's top nibble times 0x20 plus its low five bits: 0x3603
// gives 3 * 0x20 + 3 = 0x63. Bits 10 and 11 choose the data port (0 DATA0, 1 DATA1, 2 DATA3), and
// bit 9 is the lane bit, which moves a word access two ports up.
TEST(ChipAccess, RegisterAndByteFieldTransfers) {
    const AccessCase cases[] = {
        {"word write, lane bit: DATA2",
         standard_620,
         {},
         []() -> Result {
             emu_write_word(0xBEEF, 0x3603);
             return {};
         },
         {"out 0e22 0063", "out 0a22 beef"}},
        {"word write, no lane bit: DATA1, same pointer",
         standard_620,
         {},
         []() -> Result {
             emu_write_word(0xBEEF, 0x3403);
             return {};
         },
         {"out 0e22 0063", "out 0a20 beef"}},
        {"word write through DATA3",
         compact_660,
         {},
         []() -> Result {
             emu_write_word(0xFF20, 0x181E);
             return {};
         },
         {"out 066e 003e", "out 066c ff20"}},
        {"word read through DATA3",
         standard_620,
         {0x123C},
         []() -> Result { return emu_read_word(0x7800); },
         {"out 0e22 00e0", "in 0e20 123c"},
         0x123C},
        {"word read through DATA2 is data1 OR 2",
         compact_660,
         {0x8001},
         []() -> Result { return emu_read_word(0x261F); },
         {"out 066e 005f", "in 066a 8001"},
         0x8001},
        {"word read through DATA1",
         standard_620,
         {0x0058},
         []() -> Result { return emu_read_word(0x141D); },
         {"out 0e22 003d", "in 0a20 0058"},
         0x0058},
        {"dword write: low half, then high half at DATA1 + 2",
         standard_620,
         {},
         []() -> Result {
             emu_write_dword(0x12345678, 0x1409);
             return {};
         },
         {"out 0e22 0029", "out 0a20 5678", "out 0a22 1234"}},
        {"dword write ignores the lane bit",
         standard_620,
         {},
         []() -> Result {
             // 0x1609 is 0x1409 with the lane bit set, yet the transfers use the same pointer and
             // ports as the case above; a dword already covers both lanes.
             emu_write_dword(0xCAFEF00D, 0x1609);
             return {};
         },
         {"out 0e22 0029", "out 0a20 f00d", "out 0a22 cafe"}},
        {"dword write through DATA0",
         compact_660,
         {},
         []() -> Result {
             emu_write_dword(0x80FFFFFF, 0x601F);
             return {};
         },
         {"out 066e 00df", "out 0664 ffff", "out 0666 80ff"}},
        {"dword read: second word is the high half",
         standard_620,
         {0x5678, 0x1234},
         []() -> Result { return emu_read_dword(0x1409); },
         {"out 0e22 0029", "in 0a20 5678", "in 0a22 1234"},
         0x12345678},
        {"dword read through compact DATA1",
         compact_660,
         {0xFFFF, 0x0001},
         []() -> Result { return emu_read_dword(0x140E); },
         {"out 066e 002e", "in 0668 ffff", "in 066a 0001"},
         0x0001FFFF},
        {"dword after a wait: PTR read until bit 12 is seen at 1, then at 0",
         standard_620,
         {0x0000, 0x1000, 0x1000, 0x0000},
         []() -> Result { return emu_write_dword_after_wait(0x48281234, 0x101E); },
         {"out 0e22 003e", "out 0620 1234", "in 0e22 0000", "in 0e22 1000", "in 0e22 1000",
          "in 0e22 0000", "out 0622 4828"},
         1},
        {"dword after a wait: bit 12 already at 1, the other bits of PTR ignored",
         compact_660,
         {0x1FFF, 0xEFFF},
         []() -> Result { return emu_write_dword_after_wait(0x00FFFFE3, 0x141E); },
         {"out 066e 003e", "out 0668 ffe3", "in 066e 1fff", "in 066e efff", "out 066a 00ff"},
         1},
        {"reverb send: high byte of the low half, the rest as read",
         standard_620,
         {0x3456, 0x789A},
         []() -> Result {
             // Only the low byte of the value is kept: 0x1FF becomes 0xFF, so 0x3456 is written
             // back as 0xFF56. The high half is still read and rewritten.
             emu_set_reverb_send(0, 0x1FF);
             return {};
         },
         {"out 0e22 0020", "in 0620 3456", "out 0620 ff56", "in 0622 789a", "out 0622 789a"}},
        {"reverb send, channel 31",
         compact_660,
         {0xFFFF, 0xFFFF},
         []() -> Result {
             // Sending zero to a word of all ones shows that the old byte is cleared, not merged:
             // 0xFFFF becomes 0x00FF. Channel 31 fills the pointer's low five bits, 0x20 + 0x1F =
             // 0x3F.
             emu_set_reverb_send(31, 0x00);
             return {};
         },
         {"out 066e 003f", "in 0664 ffff", "out 0664 00ff", "in 0666 ffff", "out 0666 ffff"}},
        {"pan: low half back unchanged before the high half is read",
         standard_620,
         {0x1122, 0x3344},
         []() -> Result {
             // 0x2AB is cut to 0xAB and replaces the top byte of 0x3344, giving 0xAB44. The
             // pointer is 6 * 0x20 + 30 = 0xDE.
             emu_set_pan(30, 0x2AB);
             return {};
         },
         {"out 0e22 00de", "in 0620 1122", "out 0620 1122", "in 0622 3344", "out 0622 ab44"}},
        {"chorus send: high byte of the high half",
         standard_620,
         {0xA5A5, 0x00FF},
         []() -> Result {
             emu_set_chorus_send(30, 0x80);
             return {};
         },
         {"out 0e22 00fe", "in 0620 a5a5", "out 0620 a5a5", "in 0622 00ff", "out 0622 80ff"}},
        {"chorus send, compact layout, channel 0",
         compact_660,
         {0x0000, 0xFF00},
         []() -> Result {
             // The old high byte 0xFF must give way to 0x7F; an OR without clearing would leave
             // 0xFF00.
             emu_set_chorus_send(0, 0x7F);
             return {};
         },
         {"out 066e 00e0", "in 0664 0000", "out 0664 0000", "in 0666 ff00", "out 0666 7f00"}},
    };
    for (const AccessCase &c : cases) {
        SCOPED_TRACE(c.name);
        fake_ports_reset();
        fake_ports_queue(c.reads);
        // Comes after the reset, so a port transfer made while choosing the layout would appear in
        // the log and fail the case.
        emu_use_ports(c.layout);
        EXPECT_EQ(c.operation(), c.result);
        // The whole log is compared, so an extra, missing or reordered transfer fails even when
        // the result is right.
        EXPECT_EQ(fake_ports_log(), c.transfers);
    }
}

// The transfers of one identification test at a layout, given the words its reads
// get; a test stops after the first word that fails.
Transfers identification(const EmuPorts &layout, const std::vector<uint16_t> &words) {
    // The leading :: is required: inside this namespace the plain name finds this two-parameter
    // function, which hides the three-parameter one. data0 is not passed because the
    // identification reads use only data1 and data3.
    return ::identification(layout.data1, layout.data3, words);
}

// A test failed on the empty bus.
Transfers empty_bus(const EmuPorts &layout) {
    return identification(layout, EMPTY_BUS_WORDS);
}

// The order is part of the expectation: bases 0x620 to 0x680 in steps of 0x20, the standard layout
// before the compact one at each. The tests below build their expected logs by walking this array.
const EmuPorts candidates[] = {
    {0x620, 0xA20, 0xE20}, {0x624, 0x628, 0x62C}, {0x640, 0xA40, 0xE40}, {0x644, 0x648, 0x64C},
    {0x660, 0xA60, 0xE60}, {0x664, 0x668, 0x66C}, {0x680, 0xA80, 0xE80}, {0x684, 0x688, 0x68C},
};

TEST(ChipDetection, FirstAnsweringBaseAndLayoutWins) {
    for (size_t answering = 0; answering < 8; ++answering) {
        const EmuPorts &chip = candidates[answering];
        SCOPED_TRACE(testing::Message() << "chip at " << std::hex << chip.data0);
        fake_ports_reset();
        // Identification words with every bit outside the tested masks set; the same
        // pointers on the other port read 0, so a read of the wrong port fails.
        fake_ports_chip(static_cast<uint16_t>(chip.data3 + 2));
        fake_ports_chip_word(chip.data3, 0xE0, 0xFFFC);
        // 0xFFD9 carries 0x58 in bits 1 to 6, with bit 0 and bits 7 to 15 set.
        fake_ports_chip_word(chip.data1, 0x3D, 0xFFD9);
        fake_ports_chip_word(chip.data1, 0x3E, 0xFFFF);
        fake_ports_chip_word(chip.data3, 0x3D, 0x0000);
        fake_ports_chip_word(chip.data1, 0xE0, 0x0000);
        // Clears the ports left by the previous round, so that expect_ports cannot pass on old
        // values.
        emu_chip = EmuChip{};

        EXPECT_TRUE(emu_detect());

        Transfers expected;
        // Each candidate ahead of the chip must have been tried and failed on the empty bus, so
        // the chip at index 3 is preceded by three failed tests.
        for (size_t before = 0; before < answering; ++before) {
            expected = joined({expected, empty_bus(candidates[before])});
        }
        // 0xFFFC stands twice because 0x7800 is read twice and the first answer is discarded.
        expected = joined({expected, identification(chip, {0xFFFC, 0xFFFC, 0xFFD9, 0xFFFF})});
        EXPECT_EQ(fake_ports_log(), expected);
        expect_ports(chip);
    }
}

// The transfers are spelled out here instead of being built by identification(), so a mistake in
// that helper cannot hide one in the detection.
TEST(ChipDetection, FirstCandidateTransfersAsListed) {
    fake_ports_reset();
    fake_ports_queue({0x000C, 0x000C, 0x0058, 0x0003});
    EXPECT_TRUE(emu_detect());
    EXPECT_EQ(fake_ports_log(),
              (Transfers{"out 0e22 00e0", "in 0e20 000c", "out 0e22 00e0", "in 0e20 000c",
                         "out 0e22 003d", "in 0a20 0058", "out 0e22 003e", "in 0a20 0003"}));
    expect_ports(standard_620);
}

TEST(ChipDetection, NoChipMakesEightTestsAndLeavesCompact680) {
    fake_ports_reset();
    EXPECT_FALSE(emu_detect());
    Transfers expected;
    for (const EmuPorts &layout : candidates) {
        expected = joined({expected, empty_bus(layout)});
    }
    EXPECT_EQ(fake_ports_log(), expected);
    // A failed detection still leaves the last layout tried in emu_chip, so filled-in ports do not
    // mean that a chip was found; the return value tells that.
    expect_ports({0x684, 0x688, 0x68C});
}

// An empty compact list means that the standard test passes and the compact layout must not be
// tried.
struct ProbeCase {
    const char *name;
    std::vector<uint16_t> standard; // words of the standard layout's test
    std::vector<uint16_t> compact;  // words of the compact layout's test, if it runs
    bool found;
};

// Each test stops at its first failing word; a failed standard test goes on to the
// compact layout.
TEST(ChipDetection, IdentificationTestStopsAtTheFirstWrongWord) {
    // The words vary the bits that count: 0x7800 must end in 0xC, 0x141D must hold 0x58 in bits 1
    // to 6, and 0x141E must have both low bits set. So 0x0059 passes and 0x005A fails.
    const ProbeCase cases[] = {
        {"first 0x7800 read is discarded even when wrong",
         {0x0000, 0x000C, 0x0058, 0x0003},
         {},
         true},
        {"first 0x7800 read is discarded even when right",
         {0x000C, 0x000D},
         {0x000C, 0x0008},
         false},
        {"wrong 0x7800 ends the test before 0x141D", {0xFFFC, 0xFFF4}, {0x0000, 0x000E}, false},
        {"wrong 0x141D ends the test before 0x141E",
         {0x000C, 0x000C, 0x005A},
         {0x000C, 0x000C, 0x0018},
         false},
        {"wrong 0x141E ends the test",
         {0x000C, 0x000C, 0x0058, 0x0002},
         {0x000C, 0x000C, 0x0058, 0x0001},
         false},
        {"compact layout passes after standard fails",
         {0x000C, 0x000C, 0x0059, 0x0001},
         {0xFFFF, 0xABCC, 0x80D8, 0xFFFB},
         true},
    };
    for (const ProbeCase &c : cases) {
        SCOPED_TRACE(c.name);
        fake_ports_reset();
        std::vector<uint16_t> words = c.standard;
        // Both tests draw on one queue in read order, so a standard test that read on after its
        // failing word would use up words meant for the compact one.
        words.insert(words.end(), c.compact.begin(), c.compact.end());
        fake_ports_queue(words);
        EXPECT_EQ(emu_probe(0x620), c.found);
        const EmuPorts compact_620 = {0x624, 0x628, 0x62C};
        Transfers expected = identification(standard_620, c.standard);
        if (!c.compact.empty()) {
            expected = joined({expected, identification(compact_620, c.compact)});
        }
        EXPECT_EQ(fake_ports_log(), expected);
        // The ports follow the last layout tried, not the outcome: when both tests fail, the
        // compact ports remain.
        expect_ports(c.compact.empty() ? standard_620 : compact_620);
    }
}

} // namespace
