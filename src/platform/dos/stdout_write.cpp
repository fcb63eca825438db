// Standard output under DOS: int 21h function 40h on handle 1, which follows a
// redirection to a file; "\n" goes out as carriage return and line feed.
#include "console/stdout_write.h"

#include <stdint.h>

namespace {

void write_byte(const char *byte) {
    uint32_t a = 0x4000;
    __asm__ volatile("int $0x21" : "+a"(a) : "b"(1), "c"(1), "d"(byte) : "cc", "memory");
}

} // namespace

void stdout_write(const char *text) {
    for (; *text != '\0'; ++text) {
        if (*text == '\n') {
            write_byte("\r");
        }
        write_byte(text);
    }
}
