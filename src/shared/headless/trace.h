// The transfer trace: one line per port transfer and per key taken from the script.
#pragma once
#include <stdint.h>

#include "shared/headless/run_files.h"

// When trace has a file: buffers it and makes it the simulated bus's observer, so that
// every port transfer from now on is traced.
void trace_start(OutputFile *trace);
// The simulated bus's observer, trace an OutputFile: "out PPPP VVVV" or "in PPPP VVVV".
void trace_transfer(void *trace, bool write, uint16_t port, uint16_t value);
// "key KK", when the trace has a file.
void trace_key(OutputFile *trace, uint8_t code);
