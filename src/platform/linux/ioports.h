// Whether another driver has claimed the chip's ports, as /proc/ioports tells.
#pragma once
#include <string>
#include <vector>

struct PortRange {
    unsigned long first, last; // inclusive
};

struct IoportsClaim {
    std::string range; // as the file writes it, "0620-0623"
    std::string owner; // "EMU8000"
    bool masked;       // the range reads 0000-0000: the claim is known by its owner's name
};

// The first claim in an /proc/ioports text that overlaps one of the ranges. A claim is an
// entry with no entries nested under it; bus windows ("PCI Bus ...") only say where a bus
// decodes and are no claim. Without CAP_SYS_ADMIN the kernel shows every range as
// 0000-0000 but keeps the owners' names: then an entry named as the kernel's EMU8000
// driver names the chip's three ranges (Emu8000-1, Emu8000-2, Emu8000-3) is a claim.
bool ioports_find_claim(const std::string &text, const std::vector<PortRange> &ranges,
                        IoportsClaim *claim);

// /proc/ioports, or an empty text when it cannot be read.
std::string ioports_read();
