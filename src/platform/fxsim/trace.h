// The transfer trace: one line per port transfer and per key taken from the script.
#pragma once
#include <stdint.h>

#include <cstdio>

struct TraceFile {
    std::FILE *file = nullptr;
};

// The simulated bus's observer: "out PPPP VVVV" or "in PPPP VVVV".
void trace_transfer(void *trace, bool write, uint16_t port, uint16_t value);
// "key KK".
void trace_key(TraceFile *trace, uint8_t code);
