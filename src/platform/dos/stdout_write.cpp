// Standard output under DOS: int 21h function 02h, one character at a time, which follows
// a redirection to a file; "\n" goes out as carriage return and line feed. The Ctrl-C
// check DOS makes there finds the start-up's int 23h handler, which ignores it.
#include "console/stdout_write.h"

#include <stdint.h>

// A loop of its own in assembly: the message goes out on the not-detected path only, and
// the compiler's version of it is twice the size. Function 02h returns the character in
// AL and keeps AH, set once.
void stdout_write(const char *text) {
    uint32_t si = reinterpret_cast<uintptr_t>(text);
    __asm__ volatile("movb $2, %%ah\n"
                     "1:\n\t"
                     "lodsb\n\t"
                     "testb %%al, %%al\n\t"
                     "jz 3f\n\t"
                     "cmpb $10, %%al\n\t"
                     "jne 2f\n\t"
                     "movb $13, %%dl\n\t"
                     "int $0x21\n"
                     "2:\n\t"
                     "movb -1(%%si), %%dl\n\t"
                     "int $0x21\n\t"
                     "jmp 1b\n"
                     "3:"
                     : "+S"(si)
                     :
                     : "eax", "edx", "cc", "memory");
}
