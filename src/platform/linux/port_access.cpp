#include "platform/linux/port_access.h"

#include <sys/io.h>
#include <unistd.h>

#include "chip/emu_ports.h"

namespace {

struct PortWindow {
    unsigned long offset; // from the base
    unsigned long length; // bytes
};

// A 32-bit pair at each port of the standard layout; the first window also covers the
// compact layout, whose ports all lie in the base's 16 bytes.
const unsigned long PAIR = 4;
const PortWindow windows[] = {
    {EMU_STANDARD_OFFSETS.data0, EMU_COMPACT_OFFSETS.data3 + PAIR},
    {EMU_STANDARD_OFFSETS.data1, PAIR},
    {EMU_STANDARD_OFFSETS.data3, PAIR},
};

} // namespace

std::vector<PortRange> port_access_ranges() {
    std::vector<PortRange> ranges;
    for (unsigned long base = EMU_FIRST_BASE; base <= EMU_LAST_BASE; base += EMU_BASE_STEP) {
        for (const PortWindow &window : windows) {
            ranges.push_back({base + window.offset, base + window.offset + window.length - 1});
        }
    }
    return ranges;
}

PortAccess port_access_open() {
    for (const PortRange &range : port_access_ranges()) {
        if (ioperm(range.first, range.last - range.first + 1, 1) != 0) {
            return PORT_ACCESS_REFUSED;
        }
    }
    // The port permissions stay with the process; a set-user-id start goes back to
    // the user who ran it, group first while the privilege to change it remains.
    if (getegid() != getgid() && setgid(getgid()) != 0) {
        return PORT_ACCESS_PRIVILEGE_KEPT;
    }
    if (geteuid() != getuid() && setuid(getuid()) != 0) {
        return PORT_ACCESS_PRIVILEGE_KEPT;
    }
    return PORT_ACCESS_GRANTED;
}
