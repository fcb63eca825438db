// memcpy, memset, memmove and memcmp: the compiler calls them for copies and fills of
// its own, and there is no C library to supply them. Each is a string instruction in
// inline assembly, so the optimiser cannot see a loop and turn it back into a call of
// the very function it is compiling.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void *memcpy(void *destination, const void *source, size_t count) {
    void *to = destination;
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(count) : : "memory");
    return destination;
}

void *memmove(void *destination, const void *source, size_t count) {
    if (reinterpret_cast<uintptr_t>(destination) <= reinterpret_cast<uintptr_t>(source)) {
        return memcpy(destination, source, count);
    }
    // The destination overlaps the end of the source: copy from the last byte down.
    char *to = static_cast<char *>(destination) + count - 1;
    const char *from = static_cast<const char *>(source) + count - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
    return destination;
}

void *memset(void *destination, int value, size_t count) {
    void *to = destination;
    __asm__ volatile("rep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void *first, const void *second, size_t count) {
    if (count == 0) {
        return 0;
    }
    const unsigned char *a = static_cast<const unsigned char *>(first);
    const unsigned char *b = static_cast<const unsigned char *>(second);
    // Stops behind the first pair that differs, or behind the last pair.
    __asm__("repe cmpsb" : "+S"(a), "+D"(b), "+c"(count) : : "memory", "cc");
    return a[-1] - b[-1];
}

} // extern "C"
