/* A DOS .COM: one segment for code, data and stack, loaded at offset 0x100 behind the
   program segment prefix. Linked to an ELF (so --gc-sections works and nm can size the
   functions), then copied out flat with objcopy -O binary. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    /* The start-up code first: DOS jumps to offset 0x100. */
    .text : {
        KEEP(*(.text.start))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }

    /* Nothing runs constructors here, so any would be silently skipped: keep them
       from garbage collection, and refuse them. */
    .init_array : {
        KEEP(*(.preinit_array*))
        KEEP(*(.init_array*))
        KEEP(*(.ctors*))
    }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors (.init_array, .ctors): none may run in a .COM")

    /* The linker's dynamic-linking sections, which a static program at fixed
       addresses leaves empty. */
    .got : { *(.got) *(.got.plt) *(.igot.plt) *(.iplt) }
    ASSERT(SIZEOF(.got) == 0, "a global offset table: compile with -fno-pie")
    .rel.dyn : { *(.rel.*) }
    ASSERT(SIZEOF(.rel.dyn) == 0, "dynamic relocations: a .COM is not relocated")

    /* Not in the file: the start-up code zeroes it, because DOS does not clear memory. */
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        __bss_end = .;
    }
    __bss_size = __bss_end - __bss_start;
    /* Neither in the file nor zeroed: memory the program writes in full before it reads
       any of it (section .noinit). */
    .noinit (NOLOAD) : { *(.noinit .noinit.*) }
    __data_end = .;
    /* The stack grows down from the end of the memory block, at most the top of the
       64 KiB segment; the start-up refuses a block with less room than this for it. */
    __stack_reserve = 0x1000;
    ASSERT(__data_end + __stack_reserve <= 0x10000, "code and data leave less than 4 KiB of stack in the segment")
    __paragraphs_needed = (__data_end + __stack_reserve + 15) / 16;
    __kib_needed = (__paragraphs_needed + 63) / 64;
    /* The start-up's refusal spells it: two digits, the first skipped when it is 0. */
    __kib_tens = 48 + __kib_needed / 10;
    __kib_units = 48 + __kib_needed % 10;
    __memory_text = __memory_digits + (__kib_needed < 10);

    /DISCARD/ : {
        *(.comment)
        *(.note .note.*)
        *(.eh_frame .eh_frame_hdr)
    }
}
