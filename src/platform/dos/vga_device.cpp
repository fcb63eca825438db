#include "platform/dos/vga_device.h"

namespace {

enum : uint16_t {
    // Colour text memory, page 0: the page shown whenever a cell is drawn, since every
    // one is drawn after select_rows, whose mode set makes page 0 active at offset 0.
    TEXT_SEGMENT = 0xB800,
    BIOS_DATA_SEGMENT = 0x0040, // BIOS data area
    BLANK_CELL = 0x0720         // blank, light grey on black
};
// Offsets in the BIOS data area. 16 bits wide: a byte-wide 0x84 would be written into
// the assembly as -124.
enum : uint16_t {
    BIOS_VIDEO_MODE = 0x49,  // the mode set last
    BIOS_ACTIVE_PAGE = 0x62, // video page shown
    BIOS_LAST_ROW = 0x84     // rows - 1, EGA and later
};

// One video BIOS call (int 10h) with AX, BX and DX in (their low 16 bits); AX comes
// back in the low half of the result and DX in the high half. A BIOS may change
// registers it returns nothing in (BP, SI and DI on some, and the high halves of the
// 32-bit registers on any): all are declared changed and BP is kept around the call.
__attribute__((noinline)) uint32_t video_bios(uint32_t ax, uint32_t bx, uint32_t dx) {
    __asm__ volatile("push %%ebp\n\t"
                     "int $0x10\n\t"
                     "pop %%ebp\n\t"
                     "shl $16, %%edx\n\t"
                     "mov %%ax, %%dx"
                     : "+a"(ax), "+b"(bx), "+d"(dx)
                     :
                     : "ecx", "esi", "edi", "cc", "memory");
    return dx;
}

// Waits for a key through the BIOS keyboard (int 16h AH=10h, which tells the grey keys
// of an enhanced keyboard by AL = E0h): AL the character, AH the scan code.
uint16_t keyboard_bios() {
    uint32_t a = 0x1000;
    __asm__ volatile("push %%ebp\n\tint $0x16\n\tpop %%ebp"
                     : "+a"(a)
                     :
                     : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    return static_cast<uint16_t>(a);
}

// A byte of the BIOS data area, through GS.
template <uint16_t OFFSET> uint8_t bios_data_byte() {
    uint8_t value;
    __asm__ volatile("movb %%gs:%c1, %0" : "=q"(value) : "i"(OFFSET));
    return value;
}

uint8_t bios_rows() {
    return static_cast<uint8_t>(bios_data_byte<BIOS_LAST_ROW>() + 1);
}

uint16_t read_cell(uint16_t offset) {
    uint16_t cell;
    __asm__ volatile("movw %%fs:(%1,%1), %0" : "=r"(cell) : "r"(uint32_t{offset}));
    return cell;
}

void write_cell(uint16_t offset, uint16_t cell) {
    __asm__ volatile("movw %1, %%fs:(%0,%0)" : : "r"(uint32_t{offset}), "r"(cell));
}

// FS reaches the text memory and GS the BIOS data area for the whole run. ES stays
// equal to DS: the compiler's string instructions store through ES.
void start(ConsoleStart *state) {
    __asm__ volatile("pushw %0\n\tpopw %%fs\n\tpushw %1\n\tpopw %%gs"
                     :
                     : "i"(TEXT_SEGMENT), "i"(BIOS_DATA_SEGMENT));
    const uint32_t page = uint32_t{bios_data_byte<BIOS_ACTIVE_PAGE>()} << 8; // in BH
    const uint32_t cursor = video_bios(0x0300, page, 0); // DH row, DL column, from 0
    state->rows = bios_rows();
    state->x = static_cast<uint8_t>((cursor >> 16) + 1);
    state->y = static_cast<uint8_t>((cursor >> 24) + 1);
    state->attribute = static_cast<uint8_t>(video_bios(0x0800, page, 0) >> 8); // AH
    // In a graphics mode the BIOS gives no colour of a cell (DOSBox's gives 00): only the
    // text modes 0-3 and 7 have one.
    const uint8_t mode = bios_data_byte<BIOS_VIDEO_MODE>();
    if (mode > 3 && mode != 7) {
        state->attribute = 0x07;
    }
}

// Mode 3, then for 50 rows the 8x8 font (50 rows on VGA, 43 on EGA). A BIOS clears only
// as much as the previous mode showed, so every cell of the new mode is blanked here.
void select_rows(uint8_t rows) {
    video_bios(0x0003, 0, 0);
    if (rows > 25) {
        video_bios(0x1112, 0, 0);
    }
    const uint16_t cells = static_cast<uint16_t>(bios_rows() * CONSOLE_COLUMNS);
    for (uint16_t offset = 0; offset < cells; ++offset) {
        write_cell(offset, BLANK_CELL);
    }
}

void place_cursor(uint8_t x, uint8_t y) {
    video_bios(0x0200, 0, (y - 1u) << 8 | (x - 1u));
}

// The scan code of a key without a character, given at the next call; 0x100 marks it
// held, since Ctrl-Break comes as scan code 0.
uint16_t held_scan_code;

// Ctrl-C and Ctrl-Break are keys like any other: nothing here asks DOS, which would act
// on them.
uint16_t get_key() {
    const uint16_t held = held_scan_code;
    if (held != 0) {
        held_scan_code = 0;
        return held & 0xFF;
    }
    const uint16_t key = keyboard_bios();
    const uint16_t character = key & 0xFF;
    if (character == 0 || (character == 0xE0 && key > 0xFF)) {
        held_scan_code = static_cast<uint16_t>(0x100 | key >> 8);
        return 0;
    }
    return character;
}

} // namespace

const ConsoleDevice vga_device = {start, select_rows, read_cell, write_cell, place_cursor, get_key};
