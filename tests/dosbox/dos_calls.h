// The DOS calls of the DOSBox test programs (MEMRUN.COM, SNAPKEYS.COM, CRITRUN.COM): each
// reads its command tail and runs a program with its own handler in front of the BIOS's
// int 16h or DOS's int 21h.
#pragma once
#include <stdint.h>

extern "C" {
// The int 16h vector found before the handler was set, offset then segment: where the
// handler passes on what it does not serve.
extern uint16_t dos_old16[2];
}

// The head of an int 16h handler, for its asm block: the key reads and peeks go on to
// local label 1, every other function to the previous handler. AH 00h, 01h, 10h and 11h
// are the values with no bit set but bits 0 and 4.
#define DOS_INT16_KEY_WAITS_ONLY                                                                   \
    "testb $0xEE, %ah\n\t"                                                                         \
    "jz 1f\n\t"                                                                                    \
    "ljmpw *%cs:dos_old16\n"

inline uint16_t data_segment() {
    uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

inline uint8_t far_byte(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %w1, %%fs\n\t"
                 "movb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(static_cast<uint32_t>(offset))
                 : "memory");
    return value;
}

inline uint32_t far_dword(uint16_t segment, uint16_t offset) {
    return far_byte(segment, offset) | far_byte(segment, static_cast<uint16_t>(offset + 1)) << 8 |
           uint32_t{far_byte(segment, static_cast<uint16_t>(offset + 2))} << 16 |
           uint32_t{far_byte(segment, static_cast<uint16_t>(offset + 3))} << 24;
}

// Standard output through DOS's character output (int 21h AH=02h): a character, a text,
// a number in hexadecimal digits.
void put(char c);
void put_text(const char *text);
void put_hex(uint32_t value, int digits);
// "failed STEP" on a line of its own; the test programs' status for it, 255.
int fail(const char *step);

struct DosRegs {
    uint16_t ax, bx, cx, dx;
};

// int 21h with DS:DX in this segment; false when DOS sets the carry.
bool dos(DosRegs *r);

// The command tail split at blanks into at most `most` words, each ended by a NUL; the
// words stay valid for the whole run. Returns how many there are.
unsigned split_tail(char **words, unsigned most);

// A hexadecimal number of digits of either case, nothing else in the text.
unsigned parse_hex(const char *text);

// Runs the program at PATH with the command tail ARGUMENTS (at most 126 characters) and
// interrupt VECTOR pointed at HANDLER, which is in this segment; the vector found is kept
// in OLD_VECTOR (offset, segment) for the handler and put back after. Returns 0 when it
// ran, DOS's error code when EXEC failed.
uint16_t exec_hooked(const char *path, const char *arguments, uint8_t vector, void (*handler)(),
                     uint16_t *old_vector);

// Runs the program at PATH with an empty command tail and int 16h pointed at HANDLER,
// which is in this segment, and puts the vector back after. Returns 0 when it ran,
// DOS's error code when EXEC failed.
uint16_t exec_with_int16(const char *path, void (*handler)());
