// Start-up of a DOS .COM built by g++ -m16. DOS enters at offset 0x100 with CS, DS, ES
// and SS all the program's segment and SP near the top of it; the compiler's code
// needs DS = ES = SS, the direction flag clear and ESP's high half zero (it addresses
// the stack through ESP). main's result is the exit status.
    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld

    // The CPU check comes before any 32-bit instruction, so it is 8086 code. FLAGS
    // bits 12-15 read back set whatever is written on an 8086, and bits 12-14 read back
    // clear on a 286 in real mode; from the 386 on they take what is written.
    pushf
    pop     %dx                 // the flags as found, put back after the test
    mov     %dx, %ax
    and     $0x0FFF, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    and     $0xF000, %ax
    cmp     $0xF000, %ax
    je      too_old
    mov     %dx, %ax
    or      $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    push    %dx
    popf
    test    $0x7000, %ax
    jz      too_old

    // .bss: DOS leaves in memory whatever was there before.
    mov     $__bss_start, %di
    mov     $__bss_end, %cx
    sub     %di, %cx
    xor     %al, %al
    rep stosb

    movzwl  %sp, %esp
    calll   main
    mov     $0x4C, %ah          // exit with main's result in AL
    int     $0x21

too_old:
    mov     $too_old_message, %dx
    mov     $0x09, %ah
    int     $0x21
    mov     $0x4CFF, %ax
    int     $0x21

    .section .rodata.too_old, "a"
too_old_message:
    .ascii  "This program needs a 386 or later.\r\n$"

    .section .note.GNU-stack, "", @progbits
