// The emulated PC that runs a DOS .COM: a 16-bit x86 in Unicorn with 1 MiB of memory,
// every I/O port transfer on the simulated chip's bus (src/sim), and a BIOS and DOS
// just large enough for what FXEDIT.COM calls. A call it does not provide ends the run
// with a message naming it, so a new dependency shows at once; so do a processor fault
// and a program that runs past the instruction limit.
#pragma once
#include <stdint.h>

#include <unicorn/unicorn.h>

#include <functional>
#include <string>
#include <vector>

#include "dos_files.h"
#include "instruction_count.h"
#include "shared/memory/memory_grid.h"

// The largest .COM: the 64 KiB segment less the program segment prefix.
constexpr size_t PC_COM_LIMIT = 0x10000 - 0x100;
// The longest command tail: the prefix's 128 bytes from 80h less the length and the CR.
constexpr size_t PC_TAIL_LIMIT = 126;

// The processor the program sees when it tests FLAGS bits 12-15 (pushf after popf).
enum PcCpu { PC_CPU_8086, PC_CPU_286, PC_CPU_386 };

// The default instruction limit: some 5,000 times a run of FXEDIT.COM with a few keys
// and 35 times the longest run in the tests; a program that never ends reaches it in
// seconds (under a minute with the sanitizers).
constexpr uint64_t PC_DEFAULT_MAX_INSTRUCTIONS = 1000000000;

// --max-instructions: decimal digits only, 1 to UINT64_MAX.
bool pc_parse_instruction_limit(const std::string &text, uint64_t *limit);

enum PcEnd {
    PC_END_EXIT,       // int 21h AH=4Ch or int 20h; status is the exit status
    PC_END_KEYS_ENDED, // a key wait found no key left
    PC_END_STOPPED,    // a call or transfer the PC does not provide, a processor fault
                       // or the instruction limit; message names it and where
    PC_END_SIGNAL,     // an ending signal (ending_signal); status is its number
    PC_END_MODE_SET,   // mode_set ended the run at a mode set
};

struct PcResult {
    PcEnd end = PC_END_EXIT;
    int status = 0;
    std::string message;
};

// What a host output took of a write: count bytes (fewer than given when it is full), or,
// when failed, none, as a device that DOS finds faulty.
struct PcWritten {
    size_t count = 0;
    bool failed = false;
};

// A write to a host descriptor as a DOS handle's write: unbuffered, so that a full or
// failing output shows at the write. A full one (ENOSPC, EFBIG, EDQUOT) takes what it
// took; any other error fails the write.
PcWritten pc_write_descriptor(int descriptor, const uint8_t *data, size_t size);

// A fault of the disk that holds standard output (redirected to a file) and the files the
// program opens, for the tests of how a program takes DOS's failures (--dos-fault).
enum PcDiskFault {
    PC_DISK_SOUND,
    PC_DISK_FULL,            // standard output takes room bytes, then fewer than asked
    PC_DISK_NOT_READY,       // every file call and write of standard output: drive not ready
    PC_DISK_WRITE_PROTECTED, // every write of standard output: write protected
    PC_DISK_WRITE_FAULT,     // every write of standard output: write fault
    PC_DISK_GENERAL_FAILURE, // every file call and write of standard output: general failure
};

struct PcDisk {
    PcDiskFault fault = PC_DISK_SOUND;
    uint64_t room = 0; // for PC_DISK_FULL
};

// --dos-fault: full:BYTES, not-ready, write-protected, write-fault or general-failure.
bool pc_parse_disk_fault(const std::string &text, PcDisk *disk);

struct PcConfig {
    std::vector<uint8_t> image; // the .COM, 1 to PC_COM_LIMIT bytes
    PcCpu cpu = PC_CPU_386;
    uint8_t normal_color = 0x07; // the attribute of the blank screen at start
    // A key wait (int 16h): the next key code, false when there is none.
    std::function<bool(uint8_t *code)> next_key;
    // After each mode set (int 10h AH=00h); false ends the run there. May be empty.
    std::function<bool()> mode_set;
    // What the program writes to standard output (int 21h on handle 1), as written.
    std::function<PcWritten(const uint8_t *data, size_t size)> write_stdout;
    // What it writes to standard error (handle 2).
    std::function<PcWritten(const uint8_t *data, size_t size)> write_stderr;
    // The disk's fault, none by default. A critical error (drive not ready, write
    // protected, write fault, general failure, and a host output that failed) goes to the
    // program's int 24h handler as DOS calls it; Fail makes the call return the carry flag
    // and error 53h, any other answer ends the run with a message naming it.
    PcDisk disk;
    // The command tail in the prefix, at most PC_TAIL_LIMIT characters.
    std::string command_tail;
    // The run stops before instruction max_instructions + 1.
    uint64_t max_instructions = PC_DEFAULT_MAX_INSTRUCTIONS;
    // The signal that ends the run, 0 while there is none; may be empty. Asked at each
    // key wait and every so many instructions between them.
    std::function<int()> ending_signal;
};

class EmulatedPc {
  public:
    explicit EmulatedPc(PcConfig config);
    ~EmulatedPc();
    EmulatedPc(const EmulatedPc &) = delete;
    EmulatedPc &operator=(const EmulatedPc &) = delete;

    // Runs the program from its first instruction until it exits or the run is ended.
    PcResult run();
    // The text screen as a snapshot shows it: the cells of page 0, the rows and the
    // cursor from the BIOS data area.
    void screen(MemoryGrid *grid) const;
    // For the benchmark's instruction count.
    uc_engine *engine() const { return uc_; }

  private:
    static void on_interrupt(uc_engine *uc, uint32_t number, void *self);
    static uint32_t on_in(uc_engine *uc, uint32_t port, int size, void *self);
    static void on_out(uc_engine *uc, uint32_t port, int size, uint32_t value, void *self);
    static void on_code_for_cpu(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    static void on_block(uc_engine *uc, uint64_t address, uint32_t size, void *self);
    static bool on_unmapped(uc_engine *uc, uc_mem_type type, uint64_t address, int size,
                            int64_t value, void *self);
    static bool on_invalid_instruction(uc_engine *uc, void *self);
    void check_between_blocks(uint32_t instructions);
    int pending_signal();

    void video_bios();
    void keyboard_bios();
    void dos();
    PcWritten write_standard(uint16_t handle, const uint8_t *data, size_t size);
    bool disk_fails(bool writing);
    void critical_error(uint8_t code, bool writing, bool fail_sets_carry);
    void critical_error_answered();
    void blank_text_memory(uint16_t cell);
    void end(PcEnd how, int status, const std::string &message);
    void unsupported(uint32_t number, const char *detail);
    void fault(const std::string &what);
    std::string here() const;

    uint16_t reg16(int id) const;
    void set_reg16(int id, uint16_t value);
    uint8_t &byte_at(uint32_t address) { return memory_[address & 0xFFFFF]; }
    uint8_t byte_at(uint32_t address) const { return memory_[address & 0xFFFFF]; }
    uint16_t word_at(uint32_t address) const;
    void set_word_at(uint32_t address, uint16_t value);

    PcConfig config_;
    std::vector<uint8_t> memory_;
    uc_engine *uc_ = nullptr;
    bool ended_ = false;
    PcResult result_;
    bool flags_pushed_ = false; // the instruction before was pushf (--cpu 8086 or 286)
    DosFiles files_;            // int 21h's open, read and close
    uint64_t disk_used_ = 0;    // bytes standard output took, for PC_DISK_FULL
    // The DOS call whose critical error the program's int 24h handler is answering.
    struct CriticalCall {
        bool active = false;
        bool fail_sets_carry = false; // a handle call; a character output returns nothing
        uint16_t ax = 0;              // AX as the call returns after Fail
        uint16_t di = 0;
        uint16_t cs = 0, ip = 0; // where the call returns
    } critical_;

    BlockInstructions blocks_;
    uint64_t instructions_ = 0; // run, to the start of the block being run
    // A block that takes the count past this one first looks for the limit and a signal.
    uint64_t next_check_ = 0;
    // The block that runs: an interrupt at its end is its last instruction's, one inside
    // it the processor's.
    uint64_t block_address_ = 0;
    uint32_t block_size_ = 0;
    bool near_limit_ = false; // stopped before the block that passes it
    int signal_seen_ = 0;     // between key waits, and the count by which it ends the run
    uint64_t signal_deadline_ = ~uint64_t{0};
};
