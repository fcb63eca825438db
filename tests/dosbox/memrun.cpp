// MEMRUN.COM: runs a DOS program in a memory block of a given size, for the DOSBox tests
// of the start-up's memory check and its Ctrl-Break and Ctrl-C vectors.
//
//   MEMRUN PARAS PROGRAM [MODE]
//
// PARAS (hexadecimal) is the size of the program's block in paragraphs, 0 for what DOS
// gives; MODE (hexadecimal) a video mode set before the program starts. Every key wait
// of int 16h gets ESC. At the end one line goes to standard output:
//
//   block B exit S pattern ok|bad before V1 V2 during V1 V2 iret Y|N after V1 V2
//
// B the largest free block as EXEC found it, S the exit code, pattern whether the block
// just past the program's is as it was, then the vectors 1Bh and 23h (segment:offset, 8
// hex digits) before, at the program's last key wait (0 when it had none), and after;
// iret whether both vectors pointed at an IRET then, and attr the attribute of column 1,
// row 2 of the text screen then. The helper's own failure is one line "failed STEP".
#include <stdint.h>

#include "dos_calls.h"

extern "C" {
uint32_t memrun_seen1b, memrun_seen23;
uint8_t memrun_iret, memrun_attribute;
void memrun_isr();
}

// int 16h: a key read gives ESC, a peek finds it; everything else goes to the BIOS. Each
// wait records the two vectors, whether both point at an IRET, and a cell's attribute.
asm(R"(
    .pushsection .text.memrun_isr, "ax"
    .code16
    .globl memrun_isr
memrun_isr:
)" DOS_INT16_KEY_WAITS_ONLY R"(
1:  pushw   %ds
    pushw   %bx
    pushw   $0
    popw    %ds
    pushl   0x6C
    popl    %cs:memrun_seen1b
    pushl   0x8C
    popl    %cs:memrun_seen23
    movb    $0, %cs:memrun_iret
    ldsw    0x6C, %bx
    cmpb    $0xCF, (%bx)
    jne     2f
    pushw   $0
    popw    %ds
    ldsw    0x8C, %bx
    cmpb    $0xCF, (%bx)
    jne     2f
    movb    $1, %cs:memrun_iret
2:  pushw   $0xB800
    popw    %ds
    movb    0xA1, %bl
    movb    %bl, %cs:memrun_attribute
    popw    %bx
    popw    %ds
    movw    $0x011B, %ax
    pushw   %bp
    movw    %sp, %bp
    andw    $0xFFBF, 6(%bp)
    popw    %bp
    iretw
    .code16gcc
    .popsection
)");

namespace {

void set_far_byte(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %w0, %%fs\n\t"
                 "movb %2, %%fs:(%1)"
                 :
                 : "r"(segment), "r"(static_cast<uint32_t>(offset)), "q"(value)
                 : "memory");
}

bool allocate(uint16_t paragraphs, uint16_t *segment) {
    DosRegs r = {0x4800, paragraphs, 0, 0};
    const bool done = dos(&r);
    *segment = r.ax;
    return done;
}

// AH=49h frees the block at ES.
bool release(uint16_t segment) {
    uint16_t ax = 0x4900;
    uint8_t carry;
    asm volatile("pushw %%es\n\t"
                 "movw %2, %%es\n\t"
                 "int $0x21\n\t"
                 "popw %%es\n\t"
                 "setc %1"
                 : "+a"(ax), "=qm"(carry)
                 : "rm"(segment)
                 : "memory", "cc");
    return carry == 0;
}

uint16_t largest_free() {
    DosRegs r = {0x4800, 0xFFFF, 0, 0};
    dos(&r);
    return r.bx;
}

// The pattern block reaches past the top of the program's segment, where a stack left at
// offset FFFEh would be.
const uint16_t PATTERN_PARAGRAPHS = 0x0FFF;
uint8_t pattern_byte(uint16_t i) {
    return static_cast<uint8_t>(i * 7 + 0x5A);
}

void put_vectors(uint32_t vector_1b, uint32_t vector_23) {
    put(' ');
    put_hex(vector_1b, 8);
    put(' ');
    put_hex(vector_23, 8);
}

} // namespace

int main() {
    char *words[3];
    const unsigned count = split_tail(words, 3);
    if (count < 2) {
        return fail("arguments");
    }
    const uint16_t paragraphs = static_cast<uint16_t>(parse_hex(words[0]));

    // The helper keeps its 64 KiB segment (its stack is at the top of it).
    DosRegs r = {0x4A00, 0x1000, 0, 0};
    if (!dos(&r)) {
        return fail("shrink");
    }
    // With a size given: a hole for the program's copy of the environment, which EXEC
    // takes first and from the lowest block that holds it; the program's block; the
    // pattern block; the rest taken, so that the program's block is the largest free one.
    // A paragraph stays taken between the hole and the block, which DOS would otherwise
    // join into one free block.
    // First every free block is taken, and the largest given back: the layout is made in
    // that one alone, and no other free block is left for EXEC.
    uint16_t hole = 0, spacer = 0, block = 0, pattern = 0, rest = 0;
    if (paragraphs != 0) {
        uint16_t taken[16], largest_taken = 0, largest_size = 0;
        unsigned blocks = 0;
        for (uint16_t size = largest_free(); size != 0 && blocks < 16; size = largest_free()) {
            if (!allocate(size, &taken[blocks])) {
                return fail("take");
            }
            if (size > largest_size) {
                largest_size = size;
                largest_taken = taken[blocks];
            }
            ++blocks;
        }
        if (!release(largest_taken)) {
            return fail("give back");
        }
        if (!allocate(0x40, &hole) || !allocate(1, &spacer) || !allocate(paragraphs, &block) ||
            !allocate(PATTERN_PARAGRAPHS, &pattern) || !allocate(largest_free(), &rest)) {
            return fail("allocate");
        }
        for (uint32_t i = 0; i < PATTERN_PARAGRAPHS * 16u; ++i) {
            set_far_byte(pattern, static_cast<uint16_t>(i), pattern_byte(static_cast<uint16_t>(i)));
        }
        if (!release(hole) || !release(block)) {
            return fail("free");
        }
    }
    const uint16_t largest = largest_free();

    if (count == 3) {
        asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                     :
                     : "a"(parse_hex(words[2]) & 0xFF)
                     : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
    }

    const uint32_t before_1b = far_dword(0, 0x6C), before_23 = far_dword(0, 0x8C);
    if (exec_with_int16(words[1], memrun_isr) != 0) {
        return fail("exec");
    }
    r = {0x4D00, 0, 0, 0};
    dos(&r);
    const uint8_t status = static_cast<uint8_t>(r.ax);

    bool intact = true;
    // DOSBox's EXEC itself writes PSP:FFF8h to FFFFh (the zero word a near return finds
    // and the frame it starts the program from), whatever the block's size: those eight
    // bytes are not the program's.
    const uint32_t loader_frame = block * 16u + 0xFFF8 - pattern * 16u;
    for (uint32_t i = 0; paragraphs != 0 && i < PATTERN_PARAGRAPHS * 16u; ++i) {
        intact = intact && (i - loader_frame < 8 || far_byte(pattern, static_cast<uint16_t>(i)) ==
                                                        pattern_byte(static_cast<uint16_t>(i)));
    }
    put_text("block ");
    put_hex(largest, 4);
    put_text(" exit ");
    put_hex(status, 2);
    put_text(intact ? " pattern ok" : " pattern bad");
    put_text(" before");
    put_vectors(before_1b, before_23);
    put_text(" during");
    put_vectors(memrun_seen1b, memrun_seen23);
    put_text(memrun_iret ? " iret Y attr " : " iret N attr ");
    put_hex(memrun_attribute, 2);
    put_text(" after");
    put_vectors(far_dword(0, 0x6C), far_dword(0, 0x8C));
    put_text("\r\n");
    if (paragraphs != 0) {
        release(rest);
        release(pattern);
        release(spacer);
    }
    return 0;
}
