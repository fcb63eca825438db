// Access to the chip's I/O ports from a Linux process.
#pragma once

enum PortAccess {
    PORT_ACCESS_GRANTED,
    PORT_ACCESS_REFUSED,       // ioperm refused a window (errno set)
    PORT_ACCESS_PRIVILEGE_KEPT // a set-user-id start could not go back to the user (errno set)
};

// Grants access to exactly the port windows detection and the run use, then gives up
// the privilege that was needed for it. The program must not run unless GRANTED.
PortAccess port_access_open();
