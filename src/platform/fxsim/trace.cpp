/*
 * Writes port transfers and keys as text lines to one file, in the order they come; trace_transfer
 * needs that file open, while trace_key does nothing without one.
 */
#include "platform/fxsim/trace.h"

namespace {

char *put_hex(char *out, unsigned value, int digits) {
    static const char set[] = "0123456789abcdef";
    // The highest digit goes first: four digits start at shift 12, so 0x620 gives "0620".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        *out++ = set[(value >> shift) & 0xF];
    }
    return out;
}

} // namespace

void trace_transfer(void *trace, bool write, uint16_t port, uint16_t value) {
    std::FILE *file = static_cast<TraceFile *>(trace)->file;
    // The longest line, "out 0620 0001" and its newline, takes 14 bytes.
    char line[16];
    char *out = line;
    for (const char *word = write ? "out " : "in "; *word != '\0'; ++word) {
        *out++ = *word;
    }
    out = put_hex(out, port, 4);
    *out++ = ' ';
    out = put_hex(out, value, 4);
    *out++ = '\n';
    std::fwrite(line, 1, static_cast<size_t>(out - line), file);
}

void trace_key(TraceFile *trace, uint8_t code) {
    if (trace->file != nullptr) {
        std::fprintf(trace->file, "key %02x\n", code);
    }
}
