// Access to the chip's I/O ports from a Linux process.
#pragma once
#include <vector>

#include "platform/linux/ioports.h"

enum PortAccess {
    PORT_ACCESS_GRANTED,
    PORT_ACCESS_REFUSED,       // ioperm refused a window (errno set)
    PORT_ACCESS_PRIVILEGE_KEPT // a set-user-id start could not go back to the user (errno set)
};

// Grants access to exactly the port windows detection and the run use, then gives up
// the privilege that was needed for it. The program must not run unless GRANTED.
PortAccess port_access_open();

// The port windows port_access_open asks for: detection's and the run's at every base.
std::vector<PortRange> port_access_ranges();
