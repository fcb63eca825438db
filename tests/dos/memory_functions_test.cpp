// MEMTEST.COM: memcpy, memmove, memset and memcmp of the DOS build, run in DOS, over a
// table of cases. Standard output gets one character per case, '.' when it held and
// 'F' when it did not, then CR LF.
#include <stddef.h>
#include <stdint.h>

#include "console/stdout_write.h"

extern "C" {
void *memcpy(void *destination, const void *source, size_t count);
void *memmove(void *destination, const void *source, size_t count);
void *memset(void *destination, int value, size_t count);
int memcmp(const void *first, const void *second, size_t count);
}

namespace {

enum Operation : uint8_t { COPY, MOVE, SET, COMPARE };

struct MemoryCase {
    Operation operation;
    uint8_t destination, source, count; // offsets into the buffer, and a byte count
    int value;                          // SET: the value passed; COMPARE: the sign memcmp must give
};

const MemoryCase cases[] = {
    {COPY, 40, 0, 0, 0},      // nothing copied
    {COPY, 40, 0, 1, 0},      // one byte
    {COPY, 41, 3, 37, 0},     // odd count and offsets
    {MOVE, 10, 0, 0, 0},      // nothing moved
    {MOVE, 0, 10, 30, 0},     // overlap, destination below the source
    {MOVE, 10, 0, 30, 0},     // overlap, destination above: copied from the end down
    {MOVE, 1, 0, 60, 0},      // destination one above the source
    {MOVE, 5, 5, 20, 0},      // onto itself
    {SET, 7, 0, 33, 0xA5},    // a byte with the top bit set
    {SET, 7, 0, 4, 0x100},    // only the low byte of the value counts
    {SET, 7, 0, 0, 0x41},     // nothing set
    {COMPARE, 0, 64, 0, 0},   // empty ranges are equal
    {COMPARE, 0, 64, 20, 0},  // equal
    {COMPARE, 0, 64, 21, -1}, // differ in the last byte, the first range below
    {COMPARE, 64, 0, 21, 1},  // the same, the first range above
    {COMPARE, 0, 64, 40, -1}, // the first difference decides, not a later one
    {COMPARE, 0, 90, 1, -1},  // bytes compare unsigned: 0x01 is below 0xFF
};

uint8_t buffer[128];
uint8_t expected[128];

// The reference, byte by byte through volatile so the optimiser cannot turn it into a
// call of the functions under test.
void fill_pattern() {
    volatile uint8_t *b = buffer;
    for (unsigned i = 0; i < sizeof buffer; ++i) {
        b[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    // For the compare cases: bytes 64..83 equal bytes 0..19, byte 84 is above byte 20,
    // byte 85 below byte 21, byte 90 is 0xFF.
    for (unsigned i = 0; i < 20; ++i) {
        b[64 + i] = b[i];
    }
    b[84] = static_cast<uint8_t>(b[20] + 1);
    b[85] = 0;
    b[90] = 0xFF;
    volatile uint8_t *e = expected;
    for (unsigned i = 0; i < sizeof buffer; ++i) {
        e[i] = b[i];
    }
}

void reference_move(unsigned to, unsigned from, unsigned count) {
    volatile uint8_t *e = expected;
    uint8_t held[128];
    volatile uint8_t *h = held;
    for (unsigned i = 0; i < count; ++i) {
        h[i] = e[from + i];
    }
    for (unsigned i = 0; i < count; ++i) {
        e[to + i] = h[i];
    }
}

bool buffer_as_expected() {
    const volatile uint8_t *b = buffer;
    const volatile uint8_t *e = expected;
    for (unsigned i = 0; i < sizeof buffer; ++i) {
        if (b[i] != e[i]) {
            return false;
        }
    }
    return true;
}

int sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

bool holds(const MemoryCase &c) {
    fill_pattern();
    uint8_t *to = buffer + c.destination;
    void *result = to;
    switch (c.operation) {
    case COPY:
        result = memcpy(to, buffer + c.source, c.count);
        reference_move(c.destination, c.source, c.count);
        break;
    case MOVE:
        result = memmove(to, buffer + c.source, c.count);
        reference_move(c.destination, c.source, c.count);
        break;
    case SET: {
        result = memset(to, c.value, c.count);
        volatile uint8_t *e = expected;
        for (unsigned i = 0; i < c.count; ++i) {
            e[c.destination + i] = static_cast<uint8_t>(c.value);
        }
        break;
    }
    case COMPARE:
        return sign(memcmp(to, buffer + c.source, c.count)) == c.value && buffer_as_expected();
    }
    return result == to && buffer_as_expected();
}

} // namespace

int main() {
    char verdict[2] = {0, 0};
    for (const MemoryCase &c : cases) {
        verdict[0] = holds(c) ? '.' : 'F';
        stdout_write(verdict);
    }
    stdout_write("\n");
    return 0;
}
