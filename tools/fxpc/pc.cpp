#include "pc.h"

#include <errno.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "chip/port_io.h"

namespace {

constexpr uint32_t MEMORY_SIZE = 0x100000;
constexpr uint16_t PSP_SEGMENT = 0x1000;
constexpr uint32_t PSP = uint32_t{PSP_SEGMENT} << 4;
constexpr uint16_t ENTRY = 0x100;
constexpr uint16_t STACK_TOP = 0xFFFE;
// The segment above the program's memory, as DOS puts it in the prefix.
constexpr uint16_t MEMORY_END_SEGMENT = 0xA000;
constexpr uint32_t TEXT_MEMORY = 0xB8000;
constexpr uint32_t TEXT_MEMORY_SIZE = 0x8000; // what a text mode set clears
constexpr uint16_t VGA_BLANK = 0x0720;

// The BIOS data area and the fields of it a video BIOS keeps.
constexpr uint32_t BDA = 0x400;
enum : uint32_t {
    BDA_MEMORY_KIB = BDA + 0x13,   // word
    BDA_VIDEO_MODE = BDA + 0x49,   // byte
    BDA_COLUMNS = BDA + 0x4A,      // word
    BDA_PAGE_SIZE = BDA + 0x4C,    // word, bytes
    BDA_PAGE_START = BDA + 0x4E,   // word, offset of the active page
    BDA_CURSOR = BDA + 0x50,       // 8 words: column, then row, per page
    BDA_CURSOR_SHAPE = BDA + 0x60, // word: end line, then start line
    BDA_ACTIVE_PAGE = BDA + 0x62,  // byte
    BDA_CRTC_PORT = BDA + 0x63,    // word
    BDA_LAST_ROW = BDA + 0x84,     // byte, rows - 1
    BDA_CHAR_HEIGHT = BDA + 0x85,  // word, scan lines
};
constexpr uint8_t VIDEO_PAGES = 8;
constexpr uint8_t TEXT_COLUMNS = 80;

// Unicorn does not stop on an address of its own here: every end of a run is a hook's.
constexpr uint64_t NO_END_ADDRESS = ~uint64_t{0};
// How often the run between key waits asks for an ending signal (a system call), and
// how long after one it gives the program to come to a key wait (some 30 times the
// longest stretch of FXEDIT.COM without one) before ending it where it stands.
constexpr uint64_t SIGNAL_CHECK_INSTRUCTIONS = 1 << 16;
constexpr uint64_t SIGNAL_GRACE_INSTRUCTIONS = 1 << 22;
// The linear address the memory hooks cover: beyond memory, so that they never run.
constexpr uint64_t NO_ACCESS_ADDRESS = 0xFFFFFFFF;

// The program's int 24h handler returns to an int of fxpc's own in the BIOS's segment,
// which finishes the DOS call it interrupted.
constexpr uint16_t CRITICAL_RETURN_SEGMENT = 0xF000;
constexpr uint16_t CRITICAL_RETURN_OFFSET = 0x0100;
constexpr uint8_t CRITICAL_RETURN_INT = 0xE4;
constexpr uint32_t VECTOR_24 = 0x24 * 4;
// DOS's own int 24h handler, which would ask "Abort, Retry, Fail?": fxpc cannot, so a
// critical error that finds the vector still there ends the run.
constexpr uint16_t DOS_CRITICAL_HANDLER = 0x0110; // in CRITICAL_RETURN_SEGMENT
// The critical errors' codes, as DOS gives them in DI, and what Fail makes the call return.
enum : uint8_t {
    CRITICAL_WRITE_PROTECTED = 0x00,
    CRITICAL_NOT_READY = 0x02,
    CRITICAL_WRITE_FAULT = 0x0A,
    CRITICAL_GENERAL_FAILURE = 0x0C,
};
constexpr uint16_t DOS_FAIL_ON_INT_24 = 0x53;

std::string hex(uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

} // namespace

PcWritten pc_write_descriptor(int descriptor, const uint8_t *data, size_t size) {
    PcWritten written;
    while (written.count < size) {
        const ssize_t done = ::write(descriptor, data + written.count, size - written.count);
        if (done > 0) {
            written.count += static_cast<size_t>(done);
        } else if (done < 0 && errno == EINTR) {
            continue;
        } else {
            written.failed = done < 0 && errno != ENOSPC && errno != EFBIG && errno != EDQUOT;
            break;
        }
    }
    return written;
}

bool pc_parse_disk_fault(const std::string &text, PcDisk *disk) {
    static const std::pair<const char *, PcDiskFault> named[] = {
        {"not-ready", PC_DISK_NOT_READY},
        {"write-protected", PC_DISK_WRITE_PROTECTED},
        {"write-fault", PC_DISK_WRITE_FAULT},
        {"general-failure", PC_DISK_GENERAL_FAILURE},
    };
    for (const auto &[name, fault] : named) {
        if (text == name) {
            *disk = PcDisk{fault, 0};
            return true;
        }
    }
    const std::string full = "full:";
    if (text.compare(0, full.size(), full) != 0 || text.size() == full.size() ||
        text.size() > full.size() + 9 ||
        text.find_first_not_of("0123456789", full.size()) != std::string::npos) {
        return false;
    }
    *disk = PcDisk{PC_DISK_FULL, std::stoull(text.substr(full.size()))};
    return true;
}

namespace {

// int 21h's answer: the carry flag set on failure, clear on success.
void set_carry(uc_engine *uc, bool carry) {
    uint64_t flags = 0;
    uc_reg_read(uc, UC_X86_REG_EFLAGS, &flags);
    flags = carry ? flags | 1 : flags & ~uint64_t{1};
    uc_reg_write(uc, UC_X86_REG_EFLAGS, &flags);
}

// The faults a real-mode program can make the processor raise.
std::string exception_name(uint32_t number) {
    switch (number) {
    case 0x00:
        return "divide error";
    case 0x05:
        return "bound range exceeded";
    case 0x06:
        return "invalid opcode";
    case 0x0C:
        return "stack fault";
    case 0x0D:
        return "general protection fault";
    default:
        return "processor exception " + hex(number, 2) + "h";
    }
}

void no_access(uc_engine *, uc_mem_type, uint64_t, int, int64_t, void *) {}

void check(uc_err err, const char *what) {
    if (err != UC_ERR_OK) {
        throw std::runtime_error(std::string("fxpc: ") + what + ": " + uc_strerror(err));
    }
}

} // namespace

bool pc_parse_instruction_limit(const std::string &text, uint64_t *limit) {
    if (text.empty()) {
        return false;
    }
    uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    if (value == 0) {
        return false;
    }
    *limit = value;
    return true;
}

// Unicorn 2.0 does not free the bitmap it keeps of a page that holds both code and
// data written to (as every .COM does) when the engine is closed. Under the leak
// checker of a sanitized build that is Unicorn's leak, not this program's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:tb_invalidate_phys_page_fast\n";
}
extern "C" const char *__lsan_default_options() {
    return "print_suppressions=0";
}

EmulatedPc::EmulatedPc(PcConfig config) : config_(std::move(config)), memory_(MEMORY_SIZE, 0xCC) {
    if (config_.image.empty() || config_.image.size() > PC_COM_LIMIT) {
        throw std::invalid_argument("fxpc: a .COM is 1 to 65,280 bytes");
    }
    if (config_.command_tail.size() > PC_TAIL_LIMIT) {
        throw std::invalid_argument("fxpc: a command tail is at most 126 characters");
    }

    // The BIOS data area of a VGA in mode 3, 80x25, cursor at the top left.
    for (uint32_t address = BDA; address < BDA + 0x100; ++address) {
        byte_at(address) = 0;
    }
    set_word_at(BDA_MEMORY_KIB, 640);
    byte_at(BDA_VIDEO_MODE) = 3;
    set_word_at(BDA_COLUMNS, TEXT_COLUMNS);
    set_word_at(BDA_PAGE_SIZE, 0x1000);
    set_word_at(BDA_CURSOR_SHAPE, 0x0607);
    set_word_at(BDA_CRTC_PORT, 0x3D4);
    byte_at(BDA_LAST_ROW) = 24;
    set_word_at(BDA_CHAR_HEIGHT, 16);
    // The screen the program starts on: blanks in the normal colour.
    blank_text_memory(static_cast<uint16_t>(' ' | config_.normal_color << 8));

    // The program segment prefix: int 20h at its start, the command tail.
    for (uint32_t address = PSP; address < PSP + ENTRY; ++address) {
        byte_at(address) = 0;
    }
    byte_at(PSP + 0x00) = 0xCD;
    byte_at(PSP + 0x01) = 0x20;
    set_word_at(PSP + 0x02, MEMORY_END_SEGMENT);
    for (uint32_t fcb : {PSP + 0x5C, PSP + 0x6C}) {
        for (uint32_t i = 1; i <= 11; ++i) {
            byte_at(fcb + i) = ' ';
        }
    }
    const std::string &tail = config_.command_tail;
    byte_at(PSP + 0x80) = static_cast<uint8_t>(tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        byte_at(PSP + 0x81 + static_cast<uint32_t>(i)) = static_cast<uint8_t>(tail[i]);
    }
    byte_at(PSP + 0x81 + static_cast<uint32_t>(tail.size())) = '\r';
    for (size_t i = 0; i < config_.image.size(); ++i) {
        byte_at(PSP + ENTRY + static_cast<uint32_t>(i)) = config_.image[i];
    }
    set_word_at(VECTOR_24, DOS_CRITICAL_HANDLER);
    set_word_at(VECTOR_24 + 2, CRITICAL_RETURN_SEGMENT);
    byte_at((uint32_t{CRITICAL_RETURN_SEGMENT} << 4) + CRITICAL_RETURN_OFFSET) = 0xCD;
    byte_at((uint32_t{CRITICAL_RETURN_SEGMENT} << 4) + CRITICAL_RETURN_OFFSET + 1) =
        CRITICAL_RETURN_INT;
    // DOS pushes a zero word, so that a near return reaches the int 20h at offset 0.
    set_word_at(PSP + STACK_TOP, 0);

    check(uc_open(UC_ARCH_X86, UC_MODE_16, &uc_), "cannot open the emulator");
    check(uc_mem_map_ptr(uc_, 0, MEMORY_SIZE, UC_PROT_ALL, memory_.data()), "cannot map memory");
    // The registers as MS-DOS leaves them for a .COM.
    for (int segment : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
        set_reg16(segment, PSP_SEGMENT);
    }
    set_reg16(UC_X86_REG_FS, 0);
    set_reg16(UC_X86_REG_GS, 0);
    set_reg16(UC_X86_REG_SP, STACK_TOP);
    set_reg16(UC_X86_REG_AX, 0);
    set_reg16(UC_X86_REG_BX, 0);
    set_reg16(UC_X86_REG_CX, 0x00FF);
    set_reg16(UC_X86_REG_DX, PSP_SEGMENT);
    set_reg16(UC_X86_REG_SI, ENTRY);
    set_reg16(UC_X86_REG_DI, STACK_TOP);
    set_reg16(UC_X86_REG_BP, 0x091C);
    uint64_t flags = 0x0202;
    check(uc_reg_write(uc_, UC_X86_REG_EFLAGS, &flags), "cannot set FLAGS");

    uc_hook hook;
    check(uc_hook_add(uc_, &hook, UC_HOOK_INTR, reinterpret_cast<void *>(on_interrupt), this, 1, 0),
          "cannot hook interrupts");
    check(uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void *>(on_in), this, 1, 0,
                      UC_X86_INS_IN),
          "cannot hook in");
    check(uc_hook_add(uc_, &hook, UC_HOOK_INSN, reinterpret_cast<void *>(on_out), this, 1, 0,
                      UC_X86_INS_OUT),
          "cannot hook out");
    check(uc_hook_add(uc_, &hook, UC_HOOK_BLOCK, reinterpret_cast<void *>(on_block), this, 1, 0),
          "cannot hook blocks");
    check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_UNMAPPED, reinterpret_cast<void *>(on_unmapped), this,
                      1, 0),
          "cannot hook memory faults");
    check(uc_hook_add(uc_, &hook, UC_HOOK_INSN_INVALID,
                      reinterpret_cast<void *>(on_invalid_instruction), this, 1, 0),
          "cannot hook invalid instructions");
    // With a hook on reads and writes Unicorn keeps IP exact at each access, so that an
    // access outside memory is told at its instruction and not at the start of its block.
    check(uc_hook_add(uc_, &hook, UC_HOOK_MEM_READ | UC_HOOK_MEM_WRITE,
                      reinterpret_cast<void *>(no_access), nullptr, NO_ACCESS_ADDRESS,
                      NO_ACCESS_ADDRESS),
          "cannot hook memory");
    next_check_ = std::min(SIGNAL_CHECK_INSTRUCTIONS, config_.max_instructions);
    if (config_.cpu != PC_CPU_386) {
        check(uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void *>(on_code_for_cpu), this,
                          1, 0),
              "cannot hook instructions");
    }
}

EmulatedPc::~EmulatedPc() {
    if (uc_ != nullptr) {
        uc_close(uc_);
    }
}

PcResult EmulatedPc::run() {
    uc_err err = uc_emu_start(uc_, PSP + ENTRY, NO_END_ADDRESS, 0, 0);
    if (!ended_ && err == UC_ERR_OK && near_limit_) {
        // The next block would pass the limit: the instructions left run counted one at a
        // time, which Unicorn does only in blocks translated afresh.
        const uint64_t left = config_.max_instructions - instructions_;
        if (left > 0) {
            next_check_ = ~uint64_t{0};
            uc_ctl_remove_cache(uc_, 0, MEMORY_SIZE);
            const uint64_t at = (uint64_t{reg16(UC_X86_REG_CS)} << 4) + reg16(UC_X86_REG_IP);
            err = uc_emu_start(uc_, at, NO_END_ADDRESS, 0, left);
        }
        if (!ended_ && err == UC_ERR_OK) {
            end(PC_END_STOPPED, 0,
                "the instruction limit of " + std::to_string(config_.max_instructions) +
                    " (--max-instructions) was reached at " + here());
        }
    }
    if (!ended_) {
        const std::string where = here();
        result_.end = PC_END_STOPPED;
        result_.message = err != UC_ERR_OK ? std::string("the processor stopped at ") + where +
                                                 ": " + uc_strerror(err)
                                           : "the processor stopped at " + where;
    }
    return result_;
}

void EmulatedPc::screen(MemoryGrid *grid) const {
    const unsigned rows = byte_at(BDA_LAST_ROW) + 1u;
    grid->rows =
        static_cast<uint8_t>(rows > unsigned{CONSOLE_MAX_ROWS} ? unsigned{CONSOLE_MAX_ROWS} : rows);
    for (uint32_t i = 0; i < MEMORY_GRID_CELLS; ++i) {
        grid->cells[i] = word_at(TEXT_MEMORY + 2 * i);
    }
    grid->cursor_x = static_cast<uint8_t>(byte_at(BDA_CURSOR) + 1);
    grid->cursor_y = static_cast<uint8_t>(byte_at(BDA_CURSOR + 1) + 1);
}

void EmulatedPc::on_interrupt(uc_engine *, uint32_t number, void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    if (pc->ended_) {
        return;
    }
    // An int n instruction ends its block and leaves IP after it; a fault leaves IP at
    // the instruction that made it, inside the block (int 00h and a divide error both
    // come as interrupt 0).
    const uint64_t ip = (uint64_t{pc->reg16(UC_X86_REG_CS)} << 4) + pc->reg16(UC_X86_REG_IP);
    if (ip != pc->block_address_ + pc->block_size_) {
        pc->fault(exception_name(number));
        return;
    }
    switch (number) {
    case 0x10:
        pc->video_bios();
        break;
    case 0x16:
        pc->keyboard_bios();
        break;
    case 0x20:
        pc->end(PC_END_EXIT, 0, "");
        break;
    case 0x21:
        pc->dos();
        break;
    case CRITICAL_RETURN_INT:
        if (!pc->critical_.active) {
            pc->unsupported(number, nullptr);
            break;
        }
        pc->critical_error_answered();
        break;
    default:
        pc->unsupported(number, nullptr);
        break;
    }
}

// int 10h: mode 3, the 8x8 font for 50 rows, the cursor, the cell under the cursor.
void EmulatedPc::video_bios() {
    const uint16_t ax = reg16(UC_X86_REG_AX);
    const uint16_t bx = reg16(UC_X86_REG_BX);
    const uint8_t ah = static_cast<uint8_t>(ax >> 8);
    const uint8_t al = static_cast<uint8_t>(ax);
    const uint8_t page = static_cast<uint8_t>(bx >> 8);
    const std::string ax_text = "AX=" + hex(ax, 4) + "h";
    switch (ah) {
    case 0x00: // set mode: 80x25 colour text only
        if (al != 0x03) {
            unsupported(0x10, ax_text.c_str());
            return;
        }
        byte_at(BDA_VIDEO_MODE) = 3;
        set_word_at(BDA_COLUMNS, TEXT_COLUMNS);
        set_word_at(BDA_PAGE_SIZE, 0x1000);
        set_word_at(BDA_PAGE_START, 0);
        for (uint32_t i = 0; i < 2u * VIDEO_PAGES; ++i) {
            byte_at(BDA_CURSOR + i) = 0;
        }
        set_word_at(BDA_CURSOR_SHAPE, 0x0607);
        byte_at(BDA_ACTIVE_PAGE) = 0;
        byte_at(BDA_LAST_ROW) = 24;
        set_word_at(BDA_CHAR_HEIGHT, 16);
        blank_text_memory(VGA_BLANK);
        if (config_.mode_set && !config_.mode_set()) {
            end(PC_END_MODE_SET, 0, "");
        }
        return;
    case 0x02: // set cursor position: BH page, DH row, DL column
        if (page >= VIDEO_PAGES) {
            break;
        }
        set_word_at(BDA_CURSOR + 2u * page, reg16(UC_X86_REG_DX));
        return;
    case 0x03: // read cursor position and shape
        if (page >= VIDEO_PAGES) {
            break;
        }
        set_reg16(UC_X86_REG_DX, word_at(BDA_CURSOR + 2u * page));
        set_reg16(UC_X86_REG_CX, word_at(BDA_CURSOR_SHAPE));
        return;
    case 0x08: { // read character and attribute at the cursor
        if (page >= VIDEO_PAGES) {
            break;
        }
        const uint32_t column = byte_at(BDA_CURSOR + 2u * page);
        const uint32_t row = byte_at(BDA_CURSOR + 2u * page + 1);
        const uint32_t offset =
            page * uint32_t{word_at(BDA_PAGE_SIZE)} + 2 * (row * word_at(BDA_COLUMNS) + column);
        set_reg16(UC_X86_REG_AX, word_at(TEXT_MEMORY + (offset & (TEXT_MEMORY_SIZE - 1))));
        return;
    }
    case 0x11: // character generator: only AL=12h, the 8x8 font of block 0 (50 rows)
        if (al != 0x12 || (bx & 0xFF) != 0) {
            unsupported(0x10, (ax_text + " BL=" + hex(bx & 0xFF, 2) + "h").c_str());
            return;
        }
        byte_at(BDA_LAST_ROW) = 49;
        set_word_at(BDA_CHAR_HEIGHT, 8);
        set_word_at(BDA_PAGE_SIZE, 50 * TEXT_COLUMNS * 2);
        return;
    default:
        break;
    }
    unsupported(0x10, page >= VIDEO_PAGES && ah >= 0x02 && ah <= 0x08
                          ? ("AH=" + hex(ah, 2) + "h BH=" + hex(page, 2) + "h").c_str()
                          : nullptr);
}

// int 16h AH=00h or 10h: the next key of the script. A key without a character is
// two codes there, 0 and the scan code, and one key here: AL=0, AH the scan code.
// Every other code comes with scan code 0, as a character typed on the keypad with
// Alt does, so that E0h too is a character and not a grey key.
void EmulatedPc::keyboard_bios() {
    const uint8_t ah = static_cast<uint8_t>(reg16(UC_X86_REG_AX) >> 8);
    if (ah != 0x00 && ah != 0x10) {
        unsupported(0x16, nullptr);
        return;
    }
    // An ending signal is taken here, between the program's chip sequences, as fxsim
    // takes it.
    if (const int signal_number = pending_signal()) {
        end(PC_END_SIGNAL, signal_number, "");
        return;
    }
    uint8_t code = 0;
    if (!config_.next_key(&code)) {
        end(PC_END_KEYS_ENDED, 0, "");
        return;
    }
    uint8_t scan_code = 0;
    if (code == 0 && !config_.next_key(&scan_code)) {
        end(PC_END_KEYS_ENDED, 0, "");
        return;
    }
    set_reg16(UC_X86_REG_AX, static_cast<uint16_t>(scan_code << 8 | code));
}

// int 21h: a character and bytes to standard output and error, the string output of the
// start-up's messages, open, read and close files of the working directory, exit.
void EmulatedPc::dos() {
    const uint16_t ax = reg16(UC_X86_REG_AX);
    const uint8_t ah = static_cast<uint8_t>(ax >> 8);
    const uint32_t ds = uint32_t{reg16(UC_X86_REG_DS)} << 4;
    const uint16_t dx = reg16(UC_X86_REG_DX);
    switch (ah) {
    case 0x02: { // write the character in DL; AL comes back as it
        const uint8_t c = static_cast<uint8_t>(dx);
        set_reg16(UC_X86_REG_AX, static_cast<uint16_t>((ax & 0xFF00) | c));
        write_standard(1, &c, 1);
        return;
    }
    case 0x09: { // write the string at DS:DX up to '$'
        std::vector<uint8_t> text;
        for (uint32_t i = 0; i < 0x10000; ++i) {
            const uint8_t c = byte_at(ds + ((dx + i) & 0xFFFF));
            if (c == '$') {
                break;
            }
            text.push_back(c);
        }
        write_standard(1, text.data(), text.size());
        return;
    }
    case 0x3D: { // open the file named at DS:DX, AL=0: to read
        if ((ax & 0xFF) != 0) {
            unsupported(0x21, ("AX=" + hex(ax, 4) + "h").c_str());
            return;
        }
        std::string name;
        for (uint32_t i = 0; i < 128; ++i) {
            const uint8_t c = byte_at(ds + ((dx + i) & 0xFFFF));
            if (c == 0) {
                break;
            }
            name += static_cast<char>(c);
        }
        if (disk_fails(false)) {
            return;
        }
        uint16_t handle = 0;
        DosError error{};
        const bool opened = files_.open(name, &handle, &error);
        set_reg16(UC_X86_REG_AX, opened ? handle : uint16_t{error});
        set_carry(uc_, !opened);
        return;
    }
    case 0x3E:   // close handle BX
    case 0x3F: { // read CX bytes from handle BX to DS:DX
        const uint16_t bx = reg16(UC_X86_REG_BX);
        if (!DosFiles::is_file_handle(bx)) {
            unsupported(0x21, ("AH=" + hex(ah, 2) + "h BX=" + hex(bx, 4) + "h").c_str());
            return;
        }
        if (ah == 0x3F && disk_fails(false)) {
            return;
        }
        DosError error{};
        std::vector<uint8_t> data;
        const bool done = ah == 0x3E ? files_.close(bx, &error)
                                     : files_.read(bx, reg16(UC_X86_REG_CX), &data, &error);
        for (size_t i = 0; i < data.size(); ++i) {
            byte_at(ds + ((dx + i) & 0xFFFF)) = data[i];
        }
        set_reg16(UC_X86_REG_AX, !done ? uint16_t{error} : static_cast<uint16_t>(data.size()));
        set_carry(uc_, !done);
        return;
    }
    case 0x40: { // write CX bytes at DS:DX to handle BX
        const uint16_t bx = reg16(UC_X86_REG_BX);
        if (bx != 1 && bx != 2) {
            unsupported(0x21, ("AH=40h BX=" + hex(bx, 4) + "h").c_str());
            return;
        }
        const uint16_t cx = reg16(UC_X86_REG_CX);
        std::vector<uint8_t> data(cx);
        for (uint32_t i = 0; i < cx; ++i) {
            data[i] = byte_at(ds + ((dx + i) & 0xFFFF));
        }
        const PcWritten written = write_standard(bx, data.data(), cx);
        if (!critical_.active) {
            set_reg16(UC_X86_REG_AX, static_cast<uint16_t>(written.count));
            set_carry(uc_, false);
        }
        return;
    }
    case 0x4C:
        end(PC_END_EXIT, ax & 0xFF, "");
        return;
    default:
        unsupported(0x21, nullptr);
        return;
    }
}

// A write to standard output or error, on the disk as --dos-fault has it: the bytes
// taken, or a critical error raised (which finishes the call when it is answered).
PcWritten EmulatedPc::write_standard(uint16_t handle, const uint8_t *data, size_t size) {
    const bool handle_call = (reg16(UC_X86_REG_AX) >> 8) == 0x40;
    if (handle == 1 && disk_fails(true)) {
        return PcWritten{0, true};
    }
    if (handle == 1 && config_.disk.fault == PC_DISK_FULL) {
        size = static_cast<size_t>(std::min<uint64_t>(size, config_.disk.room - disk_used_));
        disk_used_ += size;
    }
    const auto &write = handle == 1 ? config_.write_stdout : config_.write_stderr;
    PcWritten written{size, false};
    if (write && size != 0) {
        written = write(data, size);
    }
    if (written.failed) {
        critical_error(CRITICAL_WRITE_FAULT, true, handle_call);
    }
    return written;
}

// Whether the disk's fault fails this call; if so, its critical error is raised.
bool EmulatedPc::disk_fails(bool writing) {
    uint8_t code = 0;
    switch (config_.disk.fault) {
    case PC_DISK_NOT_READY:
        code = CRITICAL_NOT_READY;
        break;
    case PC_DISK_GENERAL_FAILURE:
        code = CRITICAL_GENERAL_FAILURE;
        break;
    case PC_DISK_WRITE_PROTECTED:
        code = CRITICAL_WRITE_PROTECTED;
        break;
    case PC_DISK_WRITE_FAULT:
        code = CRITICAL_WRITE_FAULT;
        break;
    default:
        return false;
    }
    if (!writing && (code == CRITICAL_WRITE_PROTECTED || code == CRITICAL_WRITE_FAULT)) {
        return false;
    }
    const uint8_t function = static_cast<uint8_t>(reg16(UC_X86_REG_AX) >> 8);
    critical_error(code, writing, function != 0x02 && function != 0x09);
    return true;
}

// As DOS raises a critical error: int 24h through the vector table, AH the kind (a disk's
// data area, Fail, Retry and Ignore allowed, bit 0 for a write), AL the drive (C:), DI the
// error's code; its IRET comes back to CRITICAL_RETURN_INT.
void EmulatedPc::critical_error(uint8_t code, bool writing, bool fail_sets_carry) {
    const uint16_t offset = word_at(VECTOR_24);
    const uint16_t segment = word_at(VECTOR_24 + 2);
    if (segment == CRITICAL_RETURN_SEGMENT && offset == DOS_CRITICAL_HANDLER) {
        end(PC_END_STOPPED, 0,
            "a critical error (code " + hex(code, 2) +
                "h) and the program has no int 24h handler: DOS would ask \"Abort, Retry, "
                "Fail?\"");
        return;
    }
    critical_ = CriticalCall{true,
                             fail_sets_carry,
                             fail_sets_carry ? DOS_FAIL_ON_INT_24 : reg16(UC_X86_REG_AX),
                             reg16(UC_X86_REG_DI),
                             reg16(UC_X86_REG_CS),
                             reg16(UC_X86_REG_IP)};
    uint64_t flags = 0;
    uc_reg_read(uc_, UC_X86_REG_EFLAGS, &flags);
    const uint32_t ss = uint32_t{reg16(UC_X86_REG_SS)} << 4;
    uint16_t sp = reg16(UC_X86_REG_SP);
    for (uint16_t word :
         {static_cast<uint16_t>(flags), CRITICAL_RETURN_SEGMENT, CRITICAL_RETURN_OFFSET}) {
        sp = static_cast<uint16_t>(sp - 2);
        set_word_at(ss + sp, word);
    }
    set_reg16(UC_X86_REG_SP, sp);
    set_reg16(UC_X86_REG_AX, static_cast<uint16_t>((0x38 | 0x06 | (writing ? 1 : 0)) << 8 | 2));
    set_reg16(UC_X86_REG_DI, code);
    set_reg16(UC_X86_REG_CS, segment);
    set_reg16(UC_X86_REG_IP, offset);
}

// The handler's answer in AL: Fail finishes the call as DOS does; fxpc offers no other.
void EmulatedPc::critical_error_answered() {
    const uint8_t answer = static_cast<uint8_t>(reg16(UC_X86_REG_AX));
    const CriticalCall call = critical_;
    critical_.active = false;
    if (answer != 3) {
        static const char *const names[] = {"Ignore", "Retry", "Abort"};
        end(PC_END_STOPPED, 0,
            std::string("the int 24h handler answered ") +
                (answer < 3 ? names[answer] : ("AL=" + hex(answer, 2) + "h").c_str()) +
                " to a critical error; fxpc takes only Fail");
        return;
    }
    // DOS gives the call back its registers but AX and the flags.
    set_reg16(UC_X86_REG_DI, call.di);
    set_reg16(UC_X86_REG_AX, call.ax);
    set_reg16(UC_X86_REG_CS, call.cs);
    set_reg16(UC_X86_REG_IP, call.ip);
    if (call.fail_sets_carry) {
        set_carry(uc_, true);
    }
}

uint32_t EmulatedPc::on_in(uc_engine *, uint32_t port, int size, void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    if (pc->ended_) {
        return 0xFFFFFFFF;
    }
    if (size != 2) {
        pc->end(PC_END_STOPPED, 0,
                "unsupported " + std::to_string(8 * size) + "-bit in from port " + hex(port, 4) +
                    "h");
        return 0xFFFFFFFF;
    }
    return port_read(static_cast<uint16_t>(port));
}

void EmulatedPc::on_out(uc_engine *, uint32_t port, int size, uint32_t value, void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    if (pc->ended_) {
        return;
    }
    if (size != 2) {
        pc->end(PC_END_STOPPED, 0,
                "unsupported " + std::to_string(8 * size) + "-bit out to port " + hex(port, 4) +
                    "h");
        return;
    }
    port_write(static_cast<uint16_t>(port), static_cast<uint16_t>(value));
}

// An 8086 or a 286 differs from a 386 in real mode only in FLAGS bits 12-15, and a
// program sees those only through pushf: the word it pushed is corrected before the
// next instruction. An 8086 reads them all set, a 286 bits 12-14 (IOPL, NT) clear.
void EmulatedPc::on_code_for_cpu(uc_engine *, uint64_t address, uint32_t, void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    if (pc->flags_pushed_) {
        const uint32_t top = (uint32_t{pc->reg16(UC_X86_REG_SS)} << 4) + pc->reg16(UC_X86_REG_SP);
        const uint16_t pushed = pc->word_at(top);
        pc->set_word_at(top, pc->config_.cpu == PC_CPU_8086
                                 ? static_cast<uint16_t>(pushed | 0xF000)
                                 : static_cast<uint16_t>(pushed & ~0x7000));
    }
    pc->flags_pushed_ = pc->byte_at(static_cast<uint32_t>(address)) == 0x9C;
}

void EmulatedPc::on_block(uc_engine *uc, uint64_t address, uint32_t size, void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    pc->block_address_ = address;
    pc->block_size_ = size;
    bool known = false;
    const uint32_t instructions = pc->blocks_.of(uc, address, size, &known);
    if (pc->instructions_ + instructions > pc->next_check_) {
        pc->check_between_blocks(instructions);
        if (pc->ended_ || pc->near_limit_) {
            return;
        }
    }
    pc->instructions_ += instructions;
}

// Before a block of this many instructions: the limit, and a signal that the program
// did not come to a key wait for. The block runs only if neither stops it.
void EmulatedPc::check_between_blocks(uint32_t instructions) {
    if (instructions_ + instructions > config_.max_instructions) {
        near_limit_ = true;
        uc_emu_stop(uc_);
        return;
    }
    if (signal_seen_ == 0) {
        signal_seen_ = pending_signal();
        if (signal_seen_ != 0) {
            signal_deadline_ = instructions_ + SIGNAL_GRACE_INSTRUCTIONS;
        }
    } else if (instructions_ + instructions > signal_deadline_) {
        end(PC_END_SIGNAL, signal_seen_, "");
        return;
    }
    next_check_ = std::min(
        {instructions_ + SIGNAL_CHECK_INSTRUCTIONS, signal_deadline_, config_.max_instructions});
}

int EmulatedPc::pending_signal() {
    return config_.ending_signal ? config_.ending_signal() : 0;
}

bool EmulatedPc::on_unmapped(uc_engine *, uc_mem_type type, uint64_t address, int, int64_t,
                             void *self) {
    EmulatedPc *pc = static_cast<EmulatedPc *>(self);
    const char *access = type == UC_MEM_WRITE_UNMAPPED  ? "a write"
                         : type == UC_MEM_READ_UNMAPPED ? "a read"
                                                        : "an instruction fetch";
    pc->fault(std::string(access) + " outside memory (" + hex(address, 5) + "h)");
    return false;
}

bool EmulatedPc::on_invalid_instruction(uc_engine *, void *self) {
    static_cast<EmulatedPc *>(self)->fault(exception_name(0x06));
    return false;
}

void EmulatedPc::blank_text_memory(uint16_t cell) {
    for (uint32_t offset = 0; offset < TEXT_MEMORY_SIZE; offset += 2) {
        set_word_at(TEXT_MEMORY + offset, cell);
    }
}

void EmulatedPc::end(PcEnd how, int status, const std::string &message) {
    ended_ = true;
    result_.end = how;
    result_.status = status;
    result_.message = message;
    uc_emu_stop(uc_);
}

// Names the interrupt, the function (AH, or detail) and where the program called it.
void EmulatedPc::unsupported(uint32_t number, const char *detail) {
    const uint16_t ip = reg16(UC_X86_REG_IP);
    const uint32_t cs = uint32_t{reg16(UC_X86_REG_CS)} << 4;
    // The hook runs with IP after the instruction: int n is two bytes, int3 one.
    uint16_t at = ip;
    if (byte_at(cs + static_cast<uint16_t>(ip - 2)) == 0xCD &&
        byte_at(cs + static_cast<uint16_t>(ip - 1)) == number) {
        at = static_cast<uint16_t>(ip - 2);
    } else if (number == 3 && byte_at(cs + static_cast<uint16_t>(ip - 1)) == 0xCC) {
        at = static_cast<uint16_t>(ip - 1);
    }
    const std::string function =
        detail != nullptr ? detail : "AH=" + hex(reg16(UC_X86_REG_AX) >> 8, 2) + "h";
    end(PC_END_STOPPED, 0,
        "unsupported int " + hex(number, 2) + "h " + function + " at " +
            hex(reg16(UC_X86_REG_CS), 4) + ":" + hex(at, 4));
}

void EmulatedPc::fault(const std::string &what) {
    end(PC_END_STOPPED, 0, what + " at " + here());
}

// CS:IP, the instruction that runs or raised the fault.
std::string EmulatedPc::here() const {
    return hex(reg16(UC_X86_REG_CS), 4) + ":" + hex(reg16(UC_X86_REG_IP), 4);
}

uint16_t EmulatedPc::reg16(int id) const {
    uint64_t value = 0;
    uc_reg_read(uc_, id, &value);
    return static_cast<uint16_t>(value);
}

void EmulatedPc::set_reg16(int id, uint16_t value) {
    uint64_t wide = value;
    uc_reg_write(uc_, id, &wide);
}

uint16_t EmulatedPc::word_at(uint32_t address) const {
    return static_cast<uint16_t>(byte_at(address) | byte_at(address + 1) << 8);
}

void EmulatedPc::set_word_at(uint32_t address, uint16_t value) {
    byte_at(address) = static_cast<uint8_t>(value);
    byte_at(address + 1) = static_cast<uint8_t>(value >> 8);
}
