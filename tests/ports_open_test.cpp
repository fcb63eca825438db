// The line fxedit and fxset refuse with when /proc/ioports gives the chip's ports to
// another driver, over the windows port access would open.
#include "platform/linux/ports_open.h"

#include <gtest/gtest.h>

#include "platform/linux/port_access.h"

namespace {

const char isa_card[] = "0000-0cf7 : PCI Bus 0000:00\n"
                        "  0060-0060 : keyboard\n"
                        "  0220-022f : SoundBlaster\n"
                        "  0388-038b : OPL3\n"
                        "  %s : EMU8000\n"
                        "0d00-ffff : PCI Bus 0000:00\n";

std::string with_claim(const char *range) {
    char text[sizeof isa_card + 16];
    std::snprintf(text, sizeof text, isa_card, range);
    return text;
}

TEST(PortsOpen, RefusesAClaimOnTheWindowsItWouldOpen) {
    const struct {
        std::string text;
        const char *refused; // the range named, or nullptr
    } cases[] = {
        {"", nullptr},
        {with_claim("0300-0303"), nullptr},
        {with_claim("0630-0633"), nullptr}, // past the first base's 16 bytes
        {with_claim("0620-0623"), "0620-0623"},
        {with_claim("062c-062f"), "062c-062f"}, // the compact layout's DATA3
        {with_claim("0a60-0a63"), "0a60-0a63"},
        {with_claim("0e80-0e83"), "0e80-0e83"}, // the last base's DATA3
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string line = ioports_refusal("fxset", c.text);
        if (c.refused == nullptr) {
            EXPECT_EQ(line, "");
            continue;
        }
        EXPECT_EQ(line, std::string("fxset: /proc/ioports gives the chip's ports to another "
                                    "driver: ") +
                            c.refused +
                            " : EMU8000; unload that driver, or use --force to go on anyway");
    }
    EXPECT_EQ(ioports_refusal("fxedit", with_claim("0620-0623")).rfind("fxedit: ", 0), 0u);
    // Without CAP_SYS_ADMIN the addresses read 0000-0000: the owner's name decides.
    EXPECT_EQ(ioports_refusal("fxset", "0000-0000 : PCI Bus 0000:00\n  0000-0000 : Emu8000-2\n"),
              "fxset: /proc/ioports hides the port addresses (0000-0000 without CAP_SYS_ADMIN) "
              "but names Emu8000-2, a range the kernel's EMU8000 driver holds on the chip; "
              "unload that driver, or use --force to go on anyway");
    EXPECT_EQ(ioports_refusal("fxset", "0000-0000 : PCI Bus 0000:00\n  0000-0000 : dma1\n"), "");
}

// The windows asked for: a 32-bit pair at each port of the standard layout, and the
// base's 16 bytes, which hold the whole compact layout, at each of the four bases.
TEST(PortsOpen, WindowsFromTheChipsBasesAndLayouts) {
    std::vector<std::pair<unsigned long, unsigned long>> expected, got;
    for (unsigned long base = 0x620; base <= 0x680; base += 0x20) {
        expected.push_back({base, base + 0xF});
        expected.push_back({base + 0x400, base + 0x403});
        expected.push_back({base + 0x800, base + 0x803});
    }
    for (const PortRange &range : port_access_ranges()) {
        got.push_back({range.first, range.last});
    }
    EXPECT_EQ(got, expected);
}

} // namespace
