// DOS's failures as the DOS programs report them: the error code a call returned, or the
// critical error (int 24h) that the start-up's handler answered Fail for it.
#pragma once
#include <stdint.h>

// The DOS error code (13h write protected to 1Fh general failure) of the last critical
// error, set by the start-up's int 24h handler; 0 while there has been none.
extern "C" volatile uint8_t dos_critical_error;

// The first DOS error code that stands for a critical error (13h, write protected).
// Write fault (1Dh), one of them.
enum : uint16_t { DOS_CRITICAL_ERRORS = 0x13, DOS_WRITE_FAULT = 0x1D };

// The error a failed call stands for: the critical error behind it when there was one
// (which is then cleared), otherwise the code the call returned.
uint16_t dos_failure(uint16_t returned);

// What a user is told for a critical error, by its DOS error code (13h on): "write
// protected", "drive not ready", "write fault", or "general failure" for any other
// (general failure itself, read fault, sector not found, ...).
const char *dos_error_text(uint16_t code);

// The editors' ending: their one DOS output is the error message through DOS's
// character output, which has no error return, so a failure shows only as a critical
// error. Then one line says so, what failed and then why, and the status is 3; otherwise
// the run's status.
int dos_output_checked(const char *what, int status);
