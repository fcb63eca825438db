#include "platform/linux/port_access.h"

#include <sys/io.h>
#include <unistd.h>

namespace {

struct PortWindow {
    unsigned long offset; // from the base
    unsigned long length; // bytes
};

// Standard layout: base, base + 0x400, base + 0x800 (a 32-bit pair each).
// Compact layout: base + 4 to base + 15, inside the first window.
const PortWindow windows[] = {{0x000, 16}, {0x400, 4}, {0x800, 4}};

} // namespace

PortAccess port_access_open() {
    for (unsigned long base = 0x620; base <= 0x680; base += 0x20) {
        for (const PortWindow &window : windows) {
            if (ioperm(base + window.offset, window.length, 1) != 0) {
                return PORT_ACCESS_REFUSED;
            }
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
