// CRITRUN.COM: runs a DOS program whose file calls meet a failing disk, for the DOSBox
// tests of the programs' critical-error handlers.
//
//   CRITRUN FUNCTION CODE PROGRAM [ARGUMENTS...]
//
// FUNCTION (hexadecimal) is the int 21h function that fails: 3D open, 3F read, 40 write
// to standard output (handle 1), 02 character output. CODE (hexadecimal) is the critical
// error's code in DI (00 write protected, 02 drive not ready, 0C general failure). The
// program's call of that function raises the critical error as DOS does: int 24h
// through the vector table, AH the kind (data area; Fail, Retry and Ignore allowed; bit 0
// a write), AL drive A:, DI the code. On Fail the call returns as DOS returns it (the
// carry flag and error 53h for a handle call, nothing for character output). A program
// that left DOS's own handler in place is ended there as a user answering Abort would
// end it: DOS restores 22h to 24h, and nothing else. What the program writes to standard
// error (handle 2) is kept. At the end, on standard output:
//
//   answer A exit S before V1B V23 V24 after V1B V23 V24
//   ERROR TEXT
//
// A the last answer of the program's handler (two hex digits; -- when there was none:
// the program was ended as by Abort), S the exit code, then the vectors 1Bh, 23h and 24h
// (segment:offset, 8 hex digits) before the program and after it; then, on the lines
// after, what the program wrote to standard error. The helper's own failure is one line
// "failed STEP".
#include <stdint.h>

#include "dos_calls.h"

extern "C" {
uint16_t critrun_old21[2];
uint32_t critrun_dos24;    // the int 24h vector before the program: DOS's handler
uint32_t critrun_vector24; // the program's, when the call fails
uint8_t critrun_function, critrun_code, critrun_kind;
uint8_t critrun_answer;
char critrun_errors[200];
uint16_t critrun_errors_length;
void critrun_isr();
}

// int 21h: the writes to standard error copied, the failing function made to fail, every
// other call passed on to DOS.
asm(R"(
    .pushsection .text.critrun_isr, "ax"
    .code16
    .globl critrun_isr
critrun_isr:
    cmpb    $0x40, %ah
    jne     1f
    cmpw    $2, %bx
    jne     1f
    pushw   %es
    pushw   %si
    pushw   %di
    pushw   %cx
    pushw   %cs
    popw    %es
    movw    %cs:critrun_errors_length, %di
    movw    $200, %si           # sizeof critrun_errors
    subw    %di, %si
    cmpw    %si, %cx
    jbe     2f
    movw    %si, %cx
2:  addw    %cx, %cs:critrun_errors_length
    addw    $critrun_errors, %di
    movw    %dx, %si
    cld
    rep movsb
    popw    %cx
    popw    %di
    popw    %si
    popw    %es
    jmp     9f
1:  cmpb    %cs:critrun_function, %ah
    jne     9f
    cmpb    $0x40, %ah
    jne     3f
    cmpw    $1, %bx
    jne     9f
3:  pushal
    pushw   %ds
    pushw   %es
    pushw   $0
    popw    %ds
    movl    0x90, %eax
    movl    %eax, %cs:critrun_vector24
    cmpl    %cs:critrun_dos24, %eax
    je      8f
    movb    %cs:critrun_kind, %ah
    movb    $0, %al
    movzbw  %cs:critrun_code, %di
    pushfw
    lcallw  *%cs:critrun_vector24
    movb    %al, %cs:critrun_answer
    popw    %es
    popw    %ds
    popal
    cmpb    $3, %cs:critrun_answer
    jne     8f
    cmpb    $0x02, %ah
    je      4f
    movw    $0x53, %ax
    pushw   %bp
    movw    %sp, %bp
    orw     $1, 6(%bp)
    popw    %bp
4:  iretw
    # Abort: the program ends as DOS ends it, through its own termination.
8:  movw    $0x4CAB, %ax
9:  ljmpw   *%cs:critrun_old21
    .code16gcc
    .popsection
)");
static_assert(sizeof critrun_errors == 200, "the handler's room for standard error");

namespace {

void put_vectors(const char *label) {
    put_text(label);
    static const uint16_t vectors[] = {0x1B, 0x23, 0x24};
    for (uint16_t vector : vectors) {
        put(' ');
        put_hex(far_dword(0, static_cast<uint16_t>(vector * 4)), 8);
    }
}

// The arguments after the program, as one command tail with a blank in front.
char arguments[128];

} // namespace

int main() {
    char *words[8];
    const unsigned count = split_tail(words, 8);
    if (count < 3) {
        return fail("arguments");
    }
    critrun_function = static_cast<uint8_t>(parse_hex(words[0]));
    critrun_code = static_cast<uint8_t>(parse_hex(words[1]));
    // Data area; Fail, Retry and Ignore allowed; bit 0 for the writes.
    critrun_kind =
        static_cast<uint8_t>(0x3E | (critrun_function == 0x40 || critrun_function == 0x02 ? 1 : 0));
    critrun_answer = 0xFF;
    unsigned length = 0;
    for (unsigned i = 3; i < count; ++i) {
        arguments[length++] = ' ';
        for (const char *c = words[i]; *c != 0 && length < 126; ++c) {
            arguments[length++] = *c;
        }
    }
    arguments[length] = 0;

    // The helper keeps its 64 KiB segment (its stack is at the top of it).
    DosRegs r = {0x4A00, 0x1000, 0, 0};
    if (!dos(&r)) {
        return fail("shrink");
    }
    critrun_dos24 = far_dword(0, 0x24 * 4);
    const uint32_t before[3] = {far_dword(0, 0x1B * 4), far_dword(0, 0x23 * 4), critrun_dos24};
    if (exec_hooked(words[2], arguments, 0x21, critrun_isr, critrun_old21) != 0) {
        return fail("exec");
    }
    r = {0x4D00, 0, 0, 0};
    dos(&r);
    put_text("\r\nanswer ");
    if (critrun_answer == 0xFF) {
        put_text("--");
    } else {
        put_hex(critrun_answer, 2);
    }
    put_text(" exit ");
    put_hex(static_cast<uint8_t>(r.ax), 2);
    put_text(" before");
    for (uint32_t vector : before) {
        put(' ');
        put_hex(vector, 8);
    }
    put_vectors(" after");
    put_text("\r\n");
    for (uint16_t i = 0; i < critrun_errors_length; ++i) {
        put(critrun_errors[i]);
    }
    return 0;
}
