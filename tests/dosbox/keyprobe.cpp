// KEYPROBE.COM: shows what int 16h gives, for the test of SNAPKEYS.COM's key serving.
// For each key until ESC: peeks at it with AH=01h and AH=11h, then reads it with AH=00h
// on even rows and AH=10h on odd ones, and writes the three AX values in hex into one
// row of text memory.
#include <stdint.h>

namespace {

uint16_t keyboard(uint16_t function) {
    uint32_t ax = function;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x16\n\t"
                 "popl %%ebp"
                 : "+a"(ax)
                 :
                 : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    return static_cast<uint16_t>(ax);
}

void put(uint16_t offset, char c) {
    asm volatile("movw %w2, %%fs\n\t"
                 "movw %w1, %%fs:(%0,%0)"
                 :
                 : "r"(uint32_t{offset}), "r"(static_cast<uint16_t>(0x0700 | c)),
                   "r"(uint16_t{0xB800})
                 : "memory");
}

} // namespace

int main() {
    static const char hex[] = "0123456789abcdef";
    for (uint16_t row = 0; row < 25; ++row) {
        const uint16_t peek = keyboard(0x0100);
        const uint16_t enhanced_peek = keyboard(0x1100);
        const uint16_t read = keyboard(row % 2 == 0 ? 0x0000 : 0x1000);
        const uint16_t values[3] = {peek, enhanced_peek, read};
        for (unsigned i = 0; i < 3; ++i) {
            for (unsigned digit = 0; digit < 4; ++digit) {
                put(static_cast<uint16_t>(row * 80 + i * 5 + digit),
                    hex[values[i] >> (12 - 4 * digit) & 15]);
            }
        }
        if ((read & 0xFF) == 0x1B) {
            return 0;
        }
    }
    return 1;
}
