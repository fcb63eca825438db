#include "platform/dos/vga_device.h"

#include "shared/view/screen_view.h"

namespace {

enum : uint16_t {
    // Text memory, page 0: the page shown whenever a cell is drawn, since every one is
    // drawn after select_rows, whose mode set makes page 0 active at offset 0.
    COLOR_TEXT_SEGMENT = 0xB800,
    MONO_TEXT_SEGMENT = 0xB000, // MDA, Hercules: mode 7
    BIOS_DATA_SEGMENT = 0x0040, // BIOS data area
    BLANK_CELL = 0x0720         // blank, light grey on black
};
// Offsets in the BIOS data area. 16 bits wide: a byte-wide 0x84 would be written into
// the assembly as -124.
enum : uint16_t {
    BIOS_EQUIPMENT = 0x10,   // bits 4-5: 11 for a monochrome display
    BIOS_VIDEO_MODE = 0x49,  // the mode set last
    BIOS_CURSOR = 0x50,      // page 0's cursor: column, then row, from 0
    BIOS_ACTIVE_PAGE = 0x62, // video page shown
    BIOS_LAST_ROW = 0x84     // rows - 1, EGA and later
};

// One video BIOS call (int 10h) with AX, DX and BX in; AX comes back in the low half of
// the result and DX in the high half. A BIOS may change registers it returns nothing in
// (BP, SI and DI on some, and the high halves of the 32-bit registers on any): every
// register is kept on the stack around the call, and the results are written into the
// saved EAX (at 28 above SP after pushal) before it is restored.
__attribute__((noinline)) uint32_t video_bios(uint16_t ax, uint16_t dx, uint16_t bx) {
    uint32_t result;
    __asm__ volatile("pushal\n\t"
                     "movw %%cx, %%bx\n\t"
                     "int $0x10\n\t"
                     "movw %%sp, %%bp\n\t"
                     "movw %%ax, 28(%%bp)\n\t"
                     "movw %%dx, 30(%%bp)\n\t"
                     "popal"
                     : "=a"(result)
                     : "a"(ax), "d"(dx), "c"(bx)
                     : "cc", "memory");
    return result;
}

// Waits for a key through the BIOS keyboard (int 16h AH=10h, which tells the grey keys
// of an enhanced keyboard by AL = E0h): AL the character, AH the scan code. Every
// register is kept around the call, as for video_bios.
uint16_t keyboard_bios() {
    uint16_t key;
    __asm__ volatile("pushal\n\t"
                     "movb $0x10, %%ah\n\t"
                     "int $0x16\n\t"
                     "movw %%sp, %%bp\n\t"
                     "movw %%ax, 28(%%bp)\n\t"
                     "popal"
                     : "=a"(key)
                     :
                     : "cc", "memory");
    return key;
}

// A byte or a word of the BIOS data area, through GS.
template <uint16_t OFFSET> uint8_t bios_data_byte() {
    uint8_t value;
    __asm__ volatile("movb %%gs:%c1, %0" : "=q"(value) : "i"(OFFSET));
    return value;
}

template <uint16_t OFFSET> uint16_t bios_data_word() {
    uint16_t value;
    __asm__ volatile("movw %%gs:%c1, %0" : "=r"(value) : "i"(OFFSET));
    return value;
}

// The rows of the mode in force. The BIOS of a CGA or an MDA keeps no count of them (EGA
// and later do): 25.
__attribute__((noinline)) uint8_t screen_rows() {
    const uint8_t rows = static_cast<uint8_t>(bios_data_byte<BIOS_LAST_ROW>() + 1);
    return rows < 25 ? 25 : rows;
}

// Where the cells live, in FS: the text memory, or the grid below when the mode has
// fewer rows than the console asked for.
void use_cells(uint16_t segment) {
    __asm__ volatile("movw %0, %%fs" : : "r"(segment));
}

// The DOS screen's state for the run; the grid below holds its cells when the mode has
// fewer rows than the console asked for.
struct VgaScreen {
    // Every cell stored is (cell & cell_kept) | cell_set: unchanged on a colour display.
    // A monochrome one shows foreground 1 underlined and a background other than 0 or 7
    // as it pleases, so there start makes every attribute normal (07) or bright (0F),
    // blinking off.
    uint16_t cell_kept;
    uint16_t cell_set;
    // Mode 7 and the text memory at B000 on a monochrome adapter (mode 7 at the start,
    // or the equipment word's display bits), as start finds it.
    uint8_t text_mode;
    uint16_t text_segment;
    bool grid_in_use;  // select_rows: the grid's view is shown
    uint8_t view_top;  // the grid row on the first line
    uint8_t view_body; // the lines above the bottom two
    // The scan code of a key without a character, given at the next call; 0x100 marks
    // it held, since Ctrl-Break comes as scan code 0.
    uint16_t held_scan_code;
};

VgaScreen vga_screen = {0xFFFF, 0, 3, COLOR_TEXT_SEGMENT, false, 0, 0, 0};

uint16_t shown_cell(uint16_t cell) {
    return (cell & vga_screen.cell_kept) | vga_screen.cell_set;
}

// The same rule for an attribute alone.
uint8_t shown_attribute(uint8_t attribute) {
    return static_cast<uint8_t>((attribute & vga_screen.cell_kept >> 8) | vga_screen.cell_set >> 8);
}

// The string stores' way in and out: ES at the cells (the compiler otherwise keeps it equal
// to DS) and DI at the byte offset of the cell in AX; ES and DI are kept around it, DI by a
// 16-bit push, its high half never being written. The stores below take their arguments
// where they arrive (AX, DX, CX), sparing the compiler's moves.
#define CELLS_THROUGH_ES_DI                                                                        \
    "pushw %%es\n\t"                                                                               \
    "pushw %%fs\n\t"                                                                               \
    "popw %%es\n\t"                                                                                \
    "pushw %%di\n\t"                                                                               \
    "movw %%ax, %%di\n\t"                                                                          \
    "addw %%di, %%di\n\t"
#define CELLS_DONE                                                                                 \
    "popw %%di\n\t"                                                                                \
    "popw %%es"

uint16_t read_cell(uint16_t offset) {
    uint16_t cell;
    __asm__ volatile("movw %%fs:(%1,%1), %0" : "=r"(cell) : "r"(uint32_t{offset}));
    return cell;
}

void write_cell(uint16_t offset, uint16_t cell) {
    __asm__ volatile("movw %1, %%fs:(%0,%0)" : : "r"(uint32_t{offset}), "r"(shown_cell(cell)));
}

// Each character up to the first below ' ' and the attribute as a cell; SI too kept by a
// 16-bit push. Four instructions a character.
void write_text(uint16_t offset, const char *text, uint8_t attribute) {
    const uint8_t shown = shown_attribute(attribute);
    __asm__ volatile(CELLS_THROUGH_ES_DI "pushw %%si\n\t"
                                         "movw %%dx, %%si\n\t"
                                         "movb %%cl, %%ah\n\t"
                                         "jmp 2f\n"
                                         "1:\n\t"
                                         "stosw\n"
                                         "2:\n\t"
                                         "lodsb\n\t"
                                         "cmpb $0x20, %%al\n\t"
                                         "jae 1b\n\t"
                                         "popw %%si\n\t" CELLS_DONE
                     : "+a"(offset)
                     : "d"(text), "c"(shown)
                     : "cc", "memory");
}

void fill(uint16_t offset, uint16_t count, uint16_t cell) {
    uint16_t shown = shown_cell(cell);
    __asm__ volatile(CELLS_THROUGH_ES_DI "xchgw %%ax, %%cx\n\t"
                                         "movw %%dx, %%cx\n\t"
                                         "rep stosw\n\t" CELLS_DONE
                     : "+a"(offset), "+c"(shown)
                     : "d"(count)
                     : "memory");
}

// Every other byte from the first cell's attribute.
void paint(uint16_t offset, uint16_t count, uint8_t attribute) {
    uint8_t shown = shown_attribute(attribute);
    __asm__ volatile(CELLS_THROUGH_ES_DI "incw %%di\n\t"
                                         "xchgw %%ax, %%cx\n\t"
                                         "movw %%dx, %%cx\n\t"
                                         "jcxz 2f\n"
                                         "1:\n\t"
                                         "stosb\n\t"
                                         "incw %%di\n\t"
                                         "loop 1b\n"
                                         "2:\n\t" CELLS_DONE
                     : "+a"(offset), "+c"(shown)
                     : "d"(count)
                     : "memory");
}

void place_cursor(uint8_t x, uint8_t y) {
    video_bios(
        0x0200,
        static_cast<uint16_t>(static_cast<uint8_t>(y - 1) << 8 | static_cast<uint8_t>(x - 1)), 0);
}

// GS reaches the BIOS data area for the whole run, FS the cells from select_rows on. ES
// stays equal to DS: the compiler's string instructions store through ES.
void start(ConsoleStart *state) {
    __asm__ volatile("pushw %0\n\tpopw %%gs" : : "i"(BIOS_DATA_SEGMENT));
    // The word below the active page's byte: BH the page, BL (the cursor's start line)
    // unused by the two calls.
    const uint16_t page = bios_data_word<BIOS_ACTIVE_PAGE - 1>();
    state->rows = screen_rows();
    // DH row, DL column, from 0; x then y, from 1.
    const uint16_t cursor = static_cast<uint16_t>((video_bios(0x0300, 0, page) >> 16) + 0x0101);
    __builtin_memcpy(&state->x, &cursor, 2);
    state->attribute = static_cast<uint8_t>(video_bios(0x0800, 0, page) >> 8); // AH
    // In a graphics mode the BIOS gives no colour of a cell (DOSBox's gives 00): only the
    // text modes 0-3 and 7 have one.
    const uint8_t mode = bios_data_byte<BIOS_VIDEO_MODE>();
    if (mode > 3 && mode != 7) {
        state->attribute = 0x07;
    }
    if (mode == 7 || (bios_data_byte<BIOS_EQUIPMENT>() & 0x30) == 0x30) {
        vga_screen.text_mode = 7;
        vga_screen.text_segment = MONO_TEXT_SEGMENT;
        vga_screen.cell_kept = 0x08FF;
        vga_screen.cell_set = 0x0700;
    }
}

// The cells when the mode has fewer rows than the console's 50 (25 or 43): the key wait
// copies the rows in view to the text memory, and moves the cursor from the grid row
// the console placed it on (the BIOS keeps a row past the screen as given, the cursor
// unseen there) to that row's line. The view is the terminal's (screen_view.h) for the
// editor's grid on a shorter screen: its last two rows, the keys and the status row, on
// the bottom two lines, and above them consecutive register rows that scroll as little
// as it takes to show the cursor's.
// Not zeroed at start (.noinit): select_rows blanks it before any cell is read.
alignas(16)
    __attribute__((section(".noinit.grid"))) uint16_t grid[CONSOLE_COLUMNS * CONSOLE_MAX_ROWS];
constexpr unsigned FIRST_PINNED_ROW = CONSOLE_MAX_ROWS - SCREEN_VIEW_MAX_GRID_PINNED; // from 0

__attribute__((noinline)) void show_grid() {
    const uint8_t column = bios_data_byte<BIOS_CURSOR>();
    const uint8_t row = bios_data_byte<BIOS_CURSOR + 1>();
    // A pinned row's line; the blank row above them is never the cursor's.
    uint8_t line = static_cast<uint8_t>(row - FIRST_PINNED_ROW + vga_screen.view_body);
    if (row < SCREEN_VIEW_MAX_GRID_SCROLLED) {
        if (row < vga_screen.view_top) {
            vga_screen.view_top = row;
        } else if (row >= vga_screen.view_top + vga_screen.view_body) {
            vga_screen.view_top = static_cast<uint8_t>(row - vga_screen.view_body + 1);
        }
        line = static_cast<uint8_t>(row - vga_screen.view_top);
    }
    // The body's rows, then the pinned rows right after them.
    uint16_t from = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(grid) +
                                          vga_screen.view_top * (CONSOLE_COLUMNS * 2));
    uint16_t count = static_cast<uint16_t>(vga_screen.view_body * CONSOLE_COLUMNS);
    __asm__ volatile("pushw %%es\n\t"
                     "movw %w2, %%es\n\t"
                     "xorw %%di, %%di\n\t"
                     "rep movsw\n\t"
                     "movw %3, %%si\n\t"
                     "movw %4, %%cx\n\t"
                     "rep movsw\n\t"
                     "popw %%es"
                     : "+S"(from), "+c"(count)
                     : "r"(vga_screen.text_segment), "i"(grid + FIRST_PINNED_ROW * CONSOLE_COLUMNS),
                       "i"(SCREEN_VIEW_MAX_GRID_PINNED * CONSOLE_COLUMNS)
                     : "edi", "memory");
    place_cursor(static_cast<uint8_t>(column + 1), static_cast<uint8_t>(line + 1));
}

// Ctrl-C and Ctrl-Break are keys like any other: nothing here asks DOS, which would act
// on them.
uint16_t get_key() {
    if (vga_screen.grid_in_use) {
        show_grid();
    }
    const uint16_t held = vga_screen.held_scan_code;
    if (held != 0) {
        vga_screen.held_scan_code = 0;
        return held & 0xFF;
    }
    const uint16_t key = keyboard_bios();
    const uint8_t character = static_cast<uint8_t>(key);
    if (character == 0 || (character == 0xE0 && key > 0xFF)) {
        vga_screen.held_scan_code = static_cast<uint16_t>(0x100 | key >> 8);
        return 0;
    }
    return character;
}

// Mode 3 (7 on a monochrome adapter), then for 50 rows the 8x8 font: 50 rows on VGA, 43
// on EGA, 25 on a CGA, MDA or Hercules, which have no such font. A mode of fewer rows
// than asked for keeps the cells in the grid, which the key wait shows; one of as many
// is drawn straight into the text memory. A BIOS clears only as much as the previous
// mode showed, so every cell is blanked here.
void select_rows(uint8_t rows) {
    video_bios(vga_screen.text_mode, 0, 0);
    if (rows > 25) {
        video_bios(0x1112, 0, 0);
    }
    const uint8_t shown = screen_rows();
    vga_screen.view_body = static_cast<uint8_t>(shown - SCREEN_VIEW_MAX_GRID_PINNED);
    const bool in_grid = shown < rows;
    vga_screen.grid_in_use = in_grid;
    uint16_t segment = vga_screen.text_segment;
    if (in_grid) {
        __asm__("movw %%ds, %0" : "=r"(segment));
        segment = static_cast<uint16_t>(
            segment + static_cast<uint16_t>(reinterpret_cast<uintptr_t>(grid)) / 16);
    }
    use_cells(segment);
    fill(0, static_cast<uint16_t>(rows * CONSOLE_COLUMNS), BLANK_CELL);
}

} // namespace

const ConsoleDevice vga_device = {start, select_rows, read_cell,    write_cell, write_text,
                                  fill,  paint,       place_cursor, get_key};
