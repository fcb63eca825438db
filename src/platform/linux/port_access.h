// Access to the chip's I/O ports from a Linux process.
#pragma once

// Grants access to exactly the port windows detection and the run use, then gives up
// the privilege that was needed for it. False (errno set) when access was refused.
bool port_access_open();
