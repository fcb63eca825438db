#include "dos_calls.h"

extern "C" {
uint16_t dos_old16[2];
uint32_t dos_exec_esp;
}

bool dos(DosRegs *r) {
    uint16_t ax = r->ax, bx = r->bx, cx = r->cx, dx = r->dx;
    uint8_t carry;
    asm volatile("int $0x21\n\t"
                 "setc %4"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=qm"(carry)
                 :
                 : "esi", "edi", "memory", "cc");
    *r = {ax, bx, cx, dx};
    return carry == 0;
}

namespace {

// 80h to FFh of the program segment prefix: the tail's length, up to 127 characters and
// the CR that ends them; and a byte past them for the NUL.
char tail[130];

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

struct ExecBlock {
    uint16_t environment; // 0: a copy of this program's
    uint16_t tail_offset, tail_segment;
    uint16_t fcb1_offset, fcb1_segment;
    uint16_t fcb2_offset, fcb2_segment;
};

// int 21h AX=4B00h. DOS keeps only CS:IP across it, so the stack is put back from a
// variable in the code segment.
uint16_t exec(const char *path, ExecBlock *block) {
    uint16_t ax = 0x4B00, bx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(block)),
             dx = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path));
    asm volatile("pushl %%ebp\n\t"
                 "movl %%esp, %%cs:dos_exec_esp\n\t"
                 "int $0x21\n\t"
                 "movw %%cs, %%bx\n\t"
                 "movw %%bx, %%ss\n\t"
                 "movl %%cs:dos_exec_esp, %%esp\n\t"
                 "movw %%bx, %%ds\n\t"
                 "movw %%bx, %%es\n\t"
                 "popl %%ebp\n\t"
                 "jc 1f\n\t"
                 "xorw %%ax, %%ax\n"
                 "1:"
                 : "+a"(ax), "+b"(bx), "+d"(dx)
                 :
                 : "ecx", "esi", "edi", "memory", "cc");
    return ax;
}

} // namespace

unsigned split_tail(char **words, unsigned most) {
    // The prefix is at the start of this segment, which DS and ES both hold.
    uint16_t from = 0x80, to = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(tail)), count = 64;
    asm volatile("rep movsw" : "+S"(from), "+D"(to), "+c"(count) : : "memory");
    // The NUL goes over the CR.
    tail[1 + static_cast<uint8_t>(tail[0])] = 0;
    unsigned found = 0;
    for (char *c = tail + 1; *c != 0 && found < most;) {
        if (is_blank(*c)) {
            *c++ = 0;
            continue;
        }
        words[found++] = c;
        while (*c != 0 && !is_blank(*c)) {
            ++c;
        }
    }
    return found;
}

unsigned parse_hex(const char *text) {
    unsigned value = 0;
    for (; *text != 0; ++text) {
        const char c = static_cast<char>(*text | 0x20);
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return value;
}

uint16_t exec_hooked(const char *path, const char *arguments, uint8_t vector, void (*handler)(),
                     uint16_t *old_vector) {
    // A copy of this program's environment, the command tail, the two FCBs of this
    // program's prefix.
    static ExecBlock block = {0, 0, 0, 0x5C, 0, 0x6C, 0};
    static char exec_tail[128];
    uint8_t length = 0;
    while (arguments[length] != 0 && length < 126) {
        exec_tail[1 + length] = arguments[length];
        ++length;
    }
    exec_tail[0] = static_cast<char>(length);
    exec_tail[1 + length] = '\r';
    const uint16_t segment = data_segment();
    block.tail_offset = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(exec_tail));
    block.tail_segment = block.fcb1_segment = block.fcb2_segment = segment;
    // AH=35h gives the vector in ES:BX, AH=25h takes one in DS:DX.
    uint16_t offset = 0, old_segment = 0;
    asm volatile("pushw %%es\n\t"
                 "int $0x21\n\t"
                 "movw %%es, %1\n\t"
                 "popw %%es"
                 : "=b"(offset), "=r"(old_segment)
                 : "a"(uint16_t{static_cast<uint16_t>(0x3500 | vector)})
                 : "memory");
    old_vector[0] = offset;
    old_vector[1] = old_segment;
    asm volatile("int $0x21"
                 :
                 : "a"(uint16_t{static_cast<uint16_t>(0x2500 | vector)}),
                   "d"(static_cast<uint16_t>(reinterpret_cast<uintptr_t>(handler)))
                 : "memory");
    const uint16_t error = exec(path, &block);
    asm volatile("pushw %%ds\n\t"
                 "movw %2, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds"
                 :
                 : "a"(uint16_t{static_cast<uint16_t>(0x2500 | vector)}), "d"(old_vector[0]),
                   "r"(old_vector[1])
                 : "memory");
    return error;
}

uint16_t exec_with_int16(const char *path, void (*handler)()) {
    return exec_hooked(path, "", 0x16, handler, dos_old16);
}

void put(char c) {
    asm volatile("int $0x21" : : "a"(0x0200u), "d"(static_cast<uint32_t>(c)) : "memory", "cc");
}

void put_text(const char *text) {
    for (; *text != 0; ++text) {
        put(*text);
    }
}

void put_hex(uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        put("0123456789abcdef"[(value >> shift) & 15]);
    }
}

int fail(const char *step) {
    put_text("failed ");
    put_text(step);
    put_text("\r\n");
    return 255;
}
