#include "platform/linux/ioports.h"

#include <gtest/gtest.h>

namespace {

// The windows fxedit opens: at each of 0x620 to 0x680, base..base+15, base+0x400..+3 and
// base+0x800..+3.
std::vector<PortRange> chip_windows() {
    std::vector<PortRange> ranges;
    // Four bases with three windows each make 12 ranges, with both ends included. Base 0x620 gives
    // 0620-062f, 0a20-0a23 and 0e20-0e23.
    for (unsigned long base = 0x620; base <= 0x680; base += 0x20) {
        ranges.push_back({base, base + 15});
        ranges.push_back({base + 0x400, base + 0x403});
        ranges.push_back({base + 0x800, base + 0x803});
    }
    return ranges;
}

// The two large PCI Bus ranges cover every window, so this listing also checks that a bus range
// alone is not taken for a claim.
const char pc_without_card[] = "0000-0cf7 : PCI Bus 0000:00\n"
                               "  0000-001f : dma1\n"
                               "  0060-0060 : keyboard\n"
                               "  03f8-03ff : serial\n"
                               "0cf8-0cff : PCI conf1\n"
                               "0d00-ffff : PCI Bus 0000:00\n"
                               "  e000-e01f : 0000:00:03.0\n";

// What the kernel shows a reader without CAP_SYS_ADMIN on a PC whose EMU8000 driver is
// loaded: every range as zeros, the owners' names as they are.
const char masked_with_driver[] = "0000-0000 : PCI Bus 0000:00\n"
                                  "  0000-0000 : dma1\n"
                                  "  0000-0000 : keyboard\n"
                                  "  0000-0000 : SoundBlaster\n"
                                  "  0000-0000 : Emu8000-1\n"
                                  "  0000-0000 : Emu8000-2\n"
                                  "  0000-0000 : Emu8000-3\n"
                                  "0000-0000 : PCI conf1\n";

struct Case {
    const char *name;
    std::string text;
    const char *range; // the claim found, or nullptr
    const char *owner;
    bool masked = false;
};

TEST(Ioports, ClaimsOnTheChipsWindowsAndNoOthers) {
    const Case cases[] = {
        {"no_card", pc_without_card, nullptr, nullptr},
        {"empty_or_unreadable", "", nullptr, nullptr},
        // Read without privilege, every range shows as zeros: the EMU8000 driver's names
        // are a claim, any other name none.
        {"masked_driver_ranges", masked_with_driver, "0000-0000", "Emu8000-1", true},
        {"masked_third_range_only", "0000-0000 : PCI Bus 0000:00\n  0000-0000 : Emu8000-3\n",
         "0000-0000", "Emu8000-3", true},
        {"masked_other_names",
         "0000-0000 : PCI Bus 0000:00\n  0000-0000 : EMU8000\n"
         "  0000-0000 : Emu8000-4\n  0000-0000 : emu8000\n",
         nullptr, nullptr},
        // With the addresses shown, they decide, whatever the name.
        {"driver_name_elsewhere", "  0300-0303 : Emu8000-1\n", nullptr, nullptr},
        {"driver_name_on_a_window", "  0620-0623 : Emu8000-1\n", "0620-0623", "Emu8000-1"},
        {"other_port", std::string(pc_without_card) + "  0220-022f : soundblaster\n", nullptr,
         nullptr},
        {"just_below_a_window", "  061f-061f : other\n  0a24-0a27 : other\n", nullptr, nullptr},
        {"data0_of_0x620", "0000-0cf7 : PCI Bus 0000:00\n  0620-0623 : EMU8000\n", "0620-0623",
         "EMU8000"},
        {"data1_of_0x620", "  0a20-0a23 : EMU8000\n", "0a20-0a23", "EMU8000"},
        {"ptr_of_0x680", "  0e82-0e83 : sound\n", "0e82-0e83", "sound"},
        {"compact_layout_end", "  062f-0630 : x\n", "062f-0630", "x"},
        // A region with regions nested under it: the nested ones are the claims.
        {"nested", "  0620-062f : card\n    0628-062b : part\n", "0628-062b", "part"},
        {"bus_window_is_no_claim", "0600-0eff : PCI Bus 0000:01\n", nullptr, nullptr},
        {"malformed_lines_ignored", "garbage\n0620 : x\n  zz-0623 : y\n", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        IoportsClaim claim;
        const bool found = ioports_find_claim(c.text, chip_windows(), &claim);
        EXPECT_EQ(found, c.range != nullptr) << c.name;
        if (found && c.range != nullptr) {
            EXPECT_EQ(claim.range, c.range) << c.name;
            EXPECT_EQ(claim.owner, c.owner) << c.name;
            EXPECT_EQ(claim.masked, c.masked) << c.name;
        }
    }
}

} // namespace
