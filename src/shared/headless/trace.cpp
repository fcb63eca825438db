/*
 * Formats port transfers and key codes as short text lines in one output file. trace_start makes
 * trace_transfer the bus's observer with that file as its context; trace_key is called on its own.
 * A write that fails is handed to output_check.
 */
#include "shared/headless/trace.h"

#include <cstdio>

#include "sim/sim_chip.h"

namespace {

char *put_hex(char *out, unsigned value, int digits) {
    static const char set[] = "0123456789abcdef";
    // From the highest digit down, with leading zeros: 0x3c9 in 4 digits gives "03c9".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        *out++ = set[(value >> shift) & 0xF];
    }
    return out;
}

} // namespace

void trace_start(OutputFile *trace) {
    if (trace->file == nullptr) {
        return;
    }
    // Static because the stream goes on using it after this function returns. setvbuf has to come
    // before the first write to the file.
    static char buffer[1 << 16];
    std::setvbuf(trace->file, buffer, _IOFBF, sizeof buffer);
    sim_bus.observer = trace_transfer;
    sim_bus.observer_context = trace;
}

void trace_transfer(void *trace, bool write, uint16_t port, uint16_t value) {
    OutputFile *output = static_cast<OutputFile *>(trace);
    // The longest line, "out PPPP VVVV" and its line break, is 14 characters; fwrite gets the
    // length, so no NUL is added.
    char line[16];
    char *out = line;
    for (const char *word = write ? "out " : "in "; *word != '\0'; ++word) {
        *out++ = *word;
    }
    out = put_hex(out, port, 4);
    *out++ = ' ';
    out = put_hex(out, value, 4);
    *out++ = '\n';
    const size_t length = static_cast<size_t>(out - line);
    if (std::fwrite(line, 1, length, output->file) != length) {
        output_check(output);
    }
}

void trace_key(OutputFile *trace, uint8_t code) {
    if (trace->file != nullptr && std::fprintf(trace->file, "key %02x\n", code) < 0) {
        output_check(trace);
    }
}
