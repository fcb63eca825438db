// Before a Linux program's first port transfer: no other driver holding the chip's
// ports, then the ports themselves with the set-user-id privilege given up. fxedit and
// fxset refuse in the same words, each under its own name.
#pragma once
#include <string>

// The line, without a line end, that refuses the first claim an /proc/ioports text
// shows on the port windows the program would use; empty when it shows none.
std::string ioports_refusal(const char *program, const std::string &ioports_text);

// True when the program may go on to the chip. False when it must not, after one line
// on standard error saying why and how to go on. force skips the /proc/ioports check,
// which is made first: the file shows its ranges only while the privilege is held.
bool ports_open(const char *program, bool force);
