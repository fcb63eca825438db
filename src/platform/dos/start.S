// Start-up of a DOS .COM built by g++ -m16. DOS enters at offset 0x100 with CS, DS, ES
// and SS all the program's segment and SP near the top of it or of its memory block;
// the compiler's code needs DS = ES = SS, the direction flag clear and ESP's high half
// zero (it addresses the stack through ESP). main's result is the exit status.
//
// Exit statuses of the start-up itself: 255 the CPU is older than a 386, 254 the memory
// block DOS gave is too small for code, data and the stack (com.ld's __stack_reserve).
    .set    VECTOR_1B, 0x1B * 4
    .set    VECTOR_23, 0x23 * 4
    .set    VECTOR_24, 0x24 * 4

    .code16
    .section .text.start, "ax"
    .globl _start
_start:
    cld

    // The memory block, first, so that not even the CPU check pushes past it: the
    // prefix's word at 0002h is the segment just past it. DOS loads a .COM into a block
    // too small for the stack the link promises, and may leave SP at the top of the
    // segment, past the block's end; SP goes to that end here. 8086 code.
    mov     0x02, %ax
    mov     %cs, %bx
    sub     %bx, %ax            // paragraphs from the prefix to the block's end
    cmp     $__paragraphs_needed, %ax
    jb      too_small
    cmp     $0x1000, %ax
    jae     1f
    mov     $4, %cl
    shl     %cl, %ax
    mov     %ax, %sp
1:

    // The CPU check comes before any 32-bit instruction, so it is 8086 code. 7000h is
    // written to FLAGS and read back: an 8086 reads bits 12-15 set whatever is written, a
    // 286 in real mode reads bits 12-14 clear, and from the 386 on they take what is
    // written and bit 15 reads clear. After the AND, JLE takes both refusals: all clear
    // (ZF), or bit 15 set (SF, with OF clear).
    pushf                       // the flags as found, put back after the test
    mov     $0x7000, %ax
    push    %ax
    popf
    pushf
    pop     %ax
    popf
    and     $0xF0, %ah
    jle     too_old

    // .bss: DOS leaves in memory whatever was there before.
    mov     $__bss_start, %di
    mov     $__bss_size, %cx
    xor     %al, %al
    rep stosb

    // Ctrl-Break (int 1Bh) and Ctrl-C (int 23h) go to an IRET for the run: DOS would
    // otherwise show ^C, or end a batch file, after the program has left. A critical error
    // (int 24h: drive not ready, write protected...) is answered Fail, so that the DOS
    // call returns an error the program reports, rather than DOS asking "Abort, Retry,
    // Fail?" and, on Abort, ending the program with 1Bh still pointing into it. The
    // vectors are written in the vector table itself, each by one instruction, so no
    // interrupt finds half of one; the old ones wait on the stack, and every path out of
    // main passes the restore below.
    push    $0
    pop     %fs
    push    %cs
    push    $ignore_break
    popl    %eax
    pushl   %fs:VECTOR_1B
    mov     %eax, %fs:VECTOR_1B
    pushl   %fs:VECTOR_23
    mov     %eax, %fs:VECTOR_23
    mov     $answer_fail, %ax
    pushl   %fs:VECTOR_24
    mov     %eax, %fs:VECTOR_24
    movzwl  %sp, %esp
#ifdef FXEDIT_NEAR_CALLS
    call    main                // compiled with 16-bit calls and returns
#else
    calll   main
#endif
    push    $0                  // main's devices may have changed FS
    pop     %fs
    popl    %fs:VECTOR_24
    popl    %fs:VECTOR_23
    popl    %fs:VECTOR_1B
exit:
    mov     $0x4C, %ah          // exit with the status in AL
    int     $0x21

ignore_break:
    iret

// DOS calls int 24h with the critical error's code in DI's low byte (00h write
// protected ... 0Ch general failure), DS not necessarily the program's. The code is kept
// as the DOS error it stands for (13h on), the answer is Fail (AL=3).
answer_fail:
    mov     %di, %ax
    add     $0x13, %al
    mov     %al, %cs:dos_critical_error
    mov     $3, %al
    iret

// One line, "This program needs " and then the reason, and the start-up's own status.
too_small:
    mov     $0xFE, %bl
    mov     $__memory_text, %cx
    jmp     refuse
too_old:
    mov     $0xFF, %bl
    mov     $cpu_text, %cx
refuse:
    mov     $needs_text, %dx
    mov     $0x09, %ah
    int     $0x21
    mov     %cx, %dx
    int     $0x21               // AH=09h keeps AH
    mov     %bl, %al
    jmp     exit

    .section .bss.dos_critical_error, "aw", @nobits
    .globl  dos_critical_error
dos_critical_error:
    .skip   1

    .section .rodata.start_messages, "a"
needs_text:
    .ascii  "This program needs $"
cpu_text:
    .ascii  "a 386 or later.\r\n$"
// The memory the link asks for, in KB of 1024 bytes rounded up, as com.ld spells its
// digits; __memory_text skips the tens digit when it is 0.
    .globl  __memory_digits
__memory_digits:
    .byte   __kib_tens, __kib_units
    .ascii  " KB of memory.\r\n$"

    .section .note.GNU-stack, "", @progbits
