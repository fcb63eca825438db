// SNAPKEYS.COM: runs a DOS program with its keys served from a key file and its screen
// recorded, for the DOSBox tests.
//
//   SNAPKEYS OUT                     dump the screen once into OUT; run nothing
//   SNAPKEYS OUT KEYS PROGRAM [HH]   run PROGRAM with int 16h serving the keys of KEYS;
//                                    with HH, first blank the screen in attribute HH
//                                    with the cursor at the top left
//
// The screen is dumped before PROGRAM starts, at each snap of the key file (when the
// program next asks int 16h for a key) and after it ends; the dumps are kept in memory
// and written to OUT at the end, with the program's exit code, so nothing calls DOS
// while the program runs. When the keys run out while the program waits for one, the
// program is ended with status SCRIPT_ENDED_STATUS. The helper exits with the program's
// exit code, 255 when it fails itself. The formats are in snapkeys_format.h.
#include <stdint.h>

#include "dos_calls.h"
#include "snapkeys_format.h"

// Shared with the int 16h handler below, which runs on the program's registers.
extern "C" {
uint16_t snapkeys_child_ss;
uint32_t snapkeys_child_esp;
alignas(4) uint8_t snapkeys_stack[1024];
__attribute__((regparm(3), used)) uint32_t snapkeys_serve(uint32_t function);
void snapkeys_isr();
}

// int 16h: the four key-wait functions are served here, everything else goes to the
// BIOS. The handler switches to the helper's segment and stack, asks snapkeys_serve
// for AX, puts it into the saved EAX and clears ZF in the saved flags (a peek always
// finds a key: when none is left the program is ended instead).
asm(R"(
    .pushsection .text.snapkeys_isr, "ax"
    .code16
    .globl snapkeys_isr
snapkeys_isr:
)" DOS_INT16_KEY_WAITS_ONLY R"(
1:  sti
    pushal
    pushw   %ds
    pushw   %es
    pushw   %fs
    pushw   %gs
    movw    %ss, %cs:snapkeys_child_ss
    movl    %esp, %cs:snapkeys_child_esp
    movw    %cs, %dx
    movw    %dx, %ds
    movw    %dx, %es
    movw    %dx, %ss
    movl    $snapkeys_stack + 1024, %esp
    cld
    movzbl  %ah, %eax
    calll   snapkeys_serve
    movw    %cs:snapkeys_child_ss, %ss
    movl    %cs:snapkeys_child_esp, %esp
    movw    %sp, %bp
    movw    %ax, 36(%bp)
    andw    $0xFFBF, 44(%bp)
    popw    %gs
    popw    %fs
    popw    %es
    popw    %ds
    popal
    iretw
    .code16gcc
    .popsection
)");

namespace {

// Copies words between any two segments.
void far_copy(uint16_t to_segment, uint16_t to, uint16_t from_segment, uint16_t from,
              uint16_t words) {
    uint32_t di = to, si = from, cx = words;
    asm volatile("pushw %%ds\n\t"
                 "pushw %%es\n\t"
                 "movw %w3, %%ds\n\t"
                 "movw %w4, %%es\n\t"
                 "rep movsw\n\t"
                 "popw %%es\n\t"
                 "popw %%ds"
                 : "+D"(di), "+S"(si), "+c"(cx)
                 : "r"(from_segment), "r"(to_segment)
                 : "memory");
}

// int 10h, keeping every register a BIOS might change out of the compiler's hands.
uint16_t video(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    uint32_t eax = ax, ebx = bx, ecx = cx, edx = dx;
    asm volatile("pushl %%ebp\n\t"
                 "int $0x10\n\t"
                 "popl %%ebp"
                 : "+a"(eax), "+b"(ebx), "+c"(ecx), "+d"(edx)
                 :
                 : "esi", "edi", "memory", "cc");
    return static_cast<uint16_t>(edx);
}

const uint16_t BIOS_DATA = 0x40;

uint8_t keys[KEYS_RECORD_BYTES * KEYS_MAX_RECORDS];
uint16_t key_count, next_key;

uint16_t dump_base, dump_next, dump_limit; // paragraphs of the dump buffer
uint8_t end_flags;

void dump_screen(uint8_t kind) {
    const uint8_t columns = far_byte(BIOS_DATA, 0x4A);
    // The BIOS of a CGA or an MDA keeps no count of rows (EGA and later do): 25.
    uint8_t rows = static_cast<uint8_t>(far_byte(BIOS_DATA, 0x84) + 1);
    if (rows < 25) {
        rows = 25;
    }
    const uint8_t mode = far_byte(BIOS_DATA, 0x49);
    const uint8_t page = far_byte(BIOS_DATA, 0x62);
    const uint16_t page_start =
        static_cast<uint16_t>(far_byte(BIOS_DATA, 0x4E) | far_byte(BIOS_DATA, 0x4F) << 8);
    const uint16_t cursor = video(0x0300, static_cast<uint16_t>(page << 8), 0, 0);
    const uint16_t cells = static_cast<uint16_t>(rows * columns);
    const uint16_t paragraphs = static_cast<uint16_t>((DUMP_HEADER_BYTES + cells * 2u + 15) / 16);
    if (dump_next + paragraphs > dump_limit) {
        end_flags |= END_DUMPS_LOST;
        return;
    }
    uint8_t header[DUMP_HEADER_BYTES] = {DUMP_SCREEN,
                                         kind,
                                         columns,
                                         rows,
                                         static_cast<uint8_t>(cursor),
                                         static_cast<uint8_t>(cursor >> 8),
                                         mode};
    far_copy(dump_next, 0, data_segment(),
             static_cast<uint16_t>(reinterpret_cast<uintptr_t>(header)), DUMP_HEADER_BYTES / 2);
    far_copy(dump_next, DUMP_HEADER_BYTES, mode == 7 ? 0xB000 : 0xB800, page_start, cells);
    dump_next = static_cast<uint16_t>(dump_next + paragraphs);
}

[[noreturn]] void end_program(uint8_t status) {
    asm volatile("int $0x21" : : "a"(0x4C00u | status) : "memory");
    __builtin_unreachable();
}

bool write_out(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t length) {
    uint32_t ax = 0x4000, bx = handle, cx = length, dx = offset, si = segment;
    uint8_t carry;
    asm volatile("pushw %%ds\n\t"
                 "movw %%si, %%ds\n\t"
                 "int $0x21\n\t"
                 "popw %%ds\n\t"
                 "setc %b4"
                 : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "=qm"(carry), "+S"(si)
                 :
                 : "edi", "memory", "cc");
    return carry == 0 && ax == length;
}

// Writes the dumps kept so far, then the record given (the end or a failure).
bool write_dumps(const char *path, const uint8_t *last) {
    DosRegs r = {0x3C00, 0, 0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path))};
    if (!dos(&r)) {
        return false;
    }
    const uint16_t handle = r.ax;
    bool written = true;
    for (uint16_t segment = dump_base; segment < dump_next && written;) {
        uint8_t header[DUMP_HEADER_BYTES];
        far_copy(data_segment(), static_cast<uint16_t>(reinterpret_cast<uintptr_t>(header)),
                 segment, 0, DUMP_HEADER_BYTES / 2);
        const uint16_t length =
            static_cast<uint16_t>(DUMP_HEADER_BYTES + header[2] * header[3] * 2u);
        written = write_out(handle, segment, 0, length);
        segment = static_cast<uint16_t>(segment + (length + 15) / 16);
    }
    written = written && write_out(handle, data_segment(),
                                   static_cast<uint16_t>(reinterpret_cast<uintptr_t>(last)),
                                   DUMP_HEADER_BYTES);
    r = {0x3E00, handle, 0, 0};
    return dos(&r) && written;
}

int fail(const char *out, uint8_t step, uint16_t error) {
    const uint8_t record[DUMP_HEADER_BYTES] = {DUMP_FAILURE, step, static_cast<uint8_t>(error),
                                               static_cast<uint8_t>(error >> 8)};
    write_dumps(out, record);
    return 255;
}

bool load_keys(const char *path, uint16_t *error) {
    DosRegs r = {0x3D00, 0, 0, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(path))};
    if (!dos(&r)) {
        *error = r.ax;
        return false;
    }
    const uint16_t handle = r.ax;
    r = {0x3F00, handle, sizeof keys, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(keys))};
    const bool read = dos(&r);
    *error = r.ax;
    key_count = static_cast<uint16_t>(r.ax / KEYS_RECORD_BYTES);
    r = {0x3E00, handle, 0, 0};
    dos(&r);
    return read;
}

} // namespace

// Pending snaps are taken first, so a snap shows the screen as the program left it
// when it came to wait for the key that follows.
uint32_t snapkeys_serve(uint32_t function) {
    while (next_key < key_count && keys[next_key * KEYS_RECORD_BYTES] == KEYS_SNAP) {
        dump_screen(SCREEN_SNAP);
        ++next_key;
    }
    if (next_key >= key_count) {
        end_flags |= END_SCRIPT_ENDED;
        end_program(SCRIPT_ENDED_STATUS);
    }
    const uint8_t *key = keys + next_key * KEYS_RECORD_BYTES;
    if (function == 0x00 || function == 0x10) {
        ++next_key;
    }
    return static_cast<uint32_t>(key[3] << 8 | key[function >= 0x10 ? 2 : 1]);
}

int main() {
    char *words[4];
    const unsigned count = split_tail(words, 4);
    if (count == 0) {
        return 255;
    }
    const char *out = words[0];

    // Keep the helper's 64 KiB segment (its stack is at the top), take a buffer for
    // the dumps, leave the rest to the program.
    DosRegs r = {0x4A00, 0x1000, 0, 0};
    if (!dos(&r)) {
        return fail(out, FAILED_MEMORY, r.ax);
    }
    r = {0x4800, 0x4000, 0, 0};
    if (!dos(&r)) {
        return fail(out, FAILED_MEMORY, r.ax);
    }
    dump_base = dump_next = r.ax;
    dump_limit = static_cast<uint16_t>(r.ax + 0x4000);

    uint8_t end[DUMP_HEADER_BYTES] = {DUMP_END};
    if (count == 1) {
        dump_screen(SCREEN_START);
        return write_dumps(out, end) ? 0 : 255;
    }
    if (count < 3) {
        return fail(out, FAILED_ARGUMENTS, 0);
    }
    uint16_t error = 0;
    if (!load_keys(words[1], &error)) {
        return fail(out, FAILED_KEYS, error);
    }
    if (count == 4) {
        const uint8_t attribute = static_cast<uint8_t>(parse_hex(words[3]));
        const uint8_t rows = far_byte(BIOS_DATA, 0x84);
        const uint8_t columns = far_byte(BIOS_DATA, 0x4A);
        video(0x0600, static_cast<uint16_t>(attribute << 8), 0,
              static_cast<uint16_t>(rows << 8 | (columns - 1)));
        video(0x0200, static_cast<uint16_t>(far_byte(BIOS_DATA, 0x62) << 8), 0, 0);
    }
    dump_screen(SCREEN_START);

    error = exec_with_int16(words[2], snapkeys_isr);
    if (error != 0) {
        return fail(out, FAILED_EXEC, error);
    }
    dump_screen(SCREEN_FINAL);

    r = {0x4D00, 0, 0, 0};
    dos(&r);
    end[1] = static_cast<uint8_t>(r.ax);
    end[2] = static_cast<uint8_t>(r.ax >> 8);
    end[3] = end_flags;
    end[4] = static_cast<uint8_t>(key_count - next_key);
    end[5] = static_cast<uint8_t>((key_count - next_key) >> 8);
    return write_dumps(out, end) ? end[1] : 255;
}
