// The emulated PC itself: small programs made here for one BIOS or DOS call each, the
// processor check of FXEDIT.COM's start-up, bad input, and the calls it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

const Bytes EXIT_WITH_AL = {0xB4, 0x4C, 0xCD, 0x21};       // mov ah,4Ch; int 21h
const Bytes AL_FROM_AH = {0x88, 0xE0};                     // mov al,ah
const Bytes ES_BIOS_DATA = {0xB8, 0x40, 0x00, 0x8E, 0xC0}; // mov ax,40h; mov es,ax
const Bytes ES_TEXT = {0xB8, 0x00, 0xB8, 0x8E, 0xC0};      // mov ax,0B800h; mov es,ax
const Bytes SET_MODE_3 = {0xB8, 0x03, 0x00, 0xCD, 0x10};
const Bytes FONT_8X8 = {0xB8, 0x12, 0x11, 0x31, 0xDB, 0xCD, 0x10}; // ax=1112h, bx=0
const Bytes READ_KEY = {0xB4, 0x10, 0xCD, 0x16};

// A snapshot of rows blank rows in one attribute, as fxsim writes it.
std::string blank_snapshot(const std::string &label, int rows, int x, int y,
                           const std::string &attribute, const std::string &first_row = "",
                           const std::string &first_attributes = "") {
    std::string text = "== " + label + " rows " + std::to_string(rows) + " cursor " +
                       std::to_string(x) + "," + std::to_string(y) + "\n";
    for (int row = 0; row < rows; ++row) {
        text += (row == 0 ? first_row : "") + "\n";
    }
    text += "-- attributes\n";
    for (int row = 0; row < rows; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column) {
            line += attribute;
        }
        if (row == 0 && !first_attributes.empty()) {
            line.replace(0, first_attributes.size(), first_attributes);
        }
        text += line + "\n";
    }
    return text;
}

struct SmallProgram {
    std::string name;
    Bytes code;
    std::string keys;
    std::vector<std::string> args;
    int status;
    std::string out;    // standard output, exactly
    std::string trace;  // exactly
    std::string screen; // exactly, when not empty
};

// Test names and messages show the case by its name.
void PrintTo(const SmallProgram &c, std::ostream *os) {
    *os << c.name;
}

std::vector<SmallProgram> small_programs() {
    return {
        // A near return reaches the int 20h at the start of the prefix through the zero
        // word DOS leaves on the stack.
        {"ReturnEndsThroughPrefix", {0xC3}, "", {}, 0, "", "", ""},
        {"ExitStatusFromAl", {0xB8, 0x2A, 0x4C, 0xCD, 0x21}, "", {}, 42, "", "", ""},
        // The command tail: length 0, then CR (0 + 0Dh = 13).
        {"EmptyCommandTail",
         concat({{0xA0, 0x80, 0x00, 0x02, 0x06, 0x81, 0x00}, EXIT_WITH_AL}),
         "",
         {},
         13,
         "",
         "",
         ""},
        // Memory the program did not bring reads 0CCh, in its segment and beyond it.
        {"MemoryPastImageIsCC",
         concat({{0xA0, 0x00, 0x02}, EXIT_WITH_AL}),
         "",
         {},
         0xCC,
         "",
         "",
         ""},
        {"MemoryElsewhereIsCC",
         concat({{0xB8, 0x00, 0x50, 0x8E, 0xD8, 0xA0, 0x00, 0x00}, EXIT_WITH_AL}),
         "",
         {},
         0xCC,
         "",
         "",
         ""},
        // int 21h AH=40h: the bytes as written, AX the count written.
        {"WriteToStandardOutput",
         concat({{0xBA, 0x11, 0x01, 0xB9, 0x04, 0x00, 0xBB, 0x01, 0x00, 0xB4, 0x40, 0xCD, 0x21},
                 EXIT_WITH_AL,
                 {'A', '\r', '\n', 'B'}}),
         "",
         {},
         4,
         "A\r\nB",
         "",
         ""},
        // int 21h AH=02h: the character in DL, which comes back in AL (the status).
        {"WriteCharacter",
         concat({{0xB2, 'Z', 0xB4, 0x02, 0xCD, 0x21}, EXIT_WITH_AL}),
         "",
         {},
         'Z',
         "Z",
         "",
         ""},
        // int 21h AH=09h: up to the '$'.
        {"WriteString",
         concat({{0xBA, 0x0C, 0x01, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x00, 0x4C, 0xCD, 0x21},
                 {'h', 'i', '\r', '\n', '$', 'x'}}),
         "",
         {},
         0,
         "hi\r\n",
         "",
         ""},
        // int 16h: a key without a character is the script's two codes as AL=0 and AH
        // the scan code, traced as the two codes; others come with scan code 0.
        {"ExtendedKeyAl",
         concat({READ_KEY, EXIT_WITH_AL}),
         "down",
         {},
         0,
         "",
         "key 00\nkey 50\n",
         ""},
        {"ExtendedKeyAh",
         concat({READ_KEY, AL_FROM_AH, EXIT_WITH_AL}),
         "down",
         {},
         0x50,
         "",
         "key 00\nkey 50\n",
         ""},
        {"ExtendedKeyAcrossSnap",
         concat({READ_KEY, AL_FROM_AH, EXIT_WITH_AL}),
         "0x00 snap 0x41",
         {},
         0x41,
         "",
         "key 00\nkey 41\n",
         ""},
        {"CharacterAl", concat({READ_KEY, EXIT_WITH_AL}), "a", {}, 0x61, "", "key 61\n", ""},
        {"CharacterAh",
         concat({READ_KEY, AL_FROM_AH, EXIT_WITH_AL}),
         "a",
         {},
         0,
         "",
         "key 61\n",
         ""},
        {"E0IsACharacter",
         concat({READ_KEY, AL_FROM_AH, EXIT_WITH_AL}),
         "0xe0",
         {},
         0,
         "",
         "key e0\n",
         ""},
        {"OldKeyRead",
         concat({{0xB4, 0x00, 0xCD, 0x16}, EXIT_WITH_AL}),
         "0x33",
         {},
         0x33,
         "",
         "key 33\n",
         ""},
        {"KeysRunOutInExtendedKey",
         concat({READ_KEY, EXIT_WITH_AL}),
         "0x00",
         {},
         3,
         "",
         "key 00\n",
         ""},
        // The BIOS data area: 25 rows at start, 50 after the 8x8 font, 80 columns.
        {"RowsAtStart",
         concat({ES_BIOS_DATA, {0x26, 0xA0, 0x84, 0x00}, EXIT_WITH_AL}),
         "",
         {},
         24,
         "",
         "",
         ""},
        {"RowsWithFont8x8",
         concat({SET_MODE_3, FONT_8X8, ES_BIOS_DATA, {0x26, 0xA0, 0x84, 0x00}, EXIT_WITH_AL}),
         "",
         {},
         49,
         "",
         "",
         ""},
        {"Columns",
         concat({ES_BIOS_DATA, {0x26, 0xA0, 0x4A, 0x00}, EXIT_WITH_AL}),
         "",
         {},
         80,
         "",
         "",
         ""},
        // The cursor set and read back (row 7, column 5), and the attribute under it.
        {"CursorReadBack",
         concat({{0xB4, 0x02, 0xB7, 0x00, 0xBA, 0x05, 0x07, 0xCD, 0x10, 0xB4, 0x03, 0xB7, 0x00,
                  0xCD, 0x10, 0x88, 0xF0},
                 EXIT_WITH_AL}),
         "",
         {},
         7,
         "",
         "",
         ""},
        {"AttributeUnderCursor",
         concat({{0xB4, 0x08, 0xB7, 0x00, 0xCD, 0x10}, AL_FROM_AH, EXIT_WITH_AL}),
         "",
         {"--normal-color", "1e"},
         0x1E,
         "",
         "",
         ""},
        // Snapshots read the text memory, and rows and cursor from the BIOS data area; a
        // mode set blanks the screen in attribute 07 and homes the cursor.
        {"SnapshotsFollowTextMemory",
         concat({ES_TEXT,
                 {0x26, 0xC7, 0x06, 0x00, 0x00, 0x58, 0x1E},             // es:[0] = 1E58h
                 {0xB4, 0x02, 0xB7, 0x00, 0xBA, 0x03, 0x02, 0xCD, 0x10}, // cursor row 2, col 3
                 READ_KEY,
                 SET_MODE_3,
                 READ_KEY,
                 FONT_8X8,
                 READ_KEY,
                 {0xCD, 0x20}}),
         "snap a snap a snap a",
         {"--normal-color", "70"},
         0,
         "",
         "key 61\nkey 61\nkey 61\n",
         blank_snapshot("snapshot 1", 25, 4, 3, "70", "X", "1e") +
             blank_snapshot("snapshot 2", 25, 1, 1, "07") +
             blank_snapshot("snapshot 3", 50, 1, 1, "07") +
             blank_snapshot("final", 50, 1, 1, "07")},
    };
}

class Small : public ::testing::TestWithParam<SmallProgram> {};

TEST_P(Small, RunsAsAPcRunsIt) {
    const SmallProgram &p = GetParam();
    TempDir dir("fxpc-test");
    const ToolRun run = run_fxpc_files(write_com(dir, "T.COM", p.code), p.keys, p.args);
    EXPECT_EQ(run.status, p.status) << run.err;
    EXPECT_EQ(run.out, p.out);
    EXPECT_EQ(run.trace, p.trace);
    if (!p.screen.empty()) {
        EXPECT_EQ(run.screen, p.screen);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Small, ::testing::ValuesIn(small_programs()),
                         [](const ::testing::TestParamInfo<SmallProgram> &param) {
                             return param.param.name;
                         });

// A call or transfer the PC does not provide, or a processor fault: one line naming it
// and the instruction, status 5.
struct Refused {
    std::string name;
    Bytes code;
    std::string message; // the whole of standard error, or its start when it ends in '*'
};

// Test names and messages show the case by its name.
void PrintTo(const Refused &c, std::ostream *os) {
    *os << c.name;
}

std::vector<Refused> refused_calls() {
    return {
        {"DiskBios", {0xCD, 0x13}, "fxpc: unsupported int 13h AH=00h at 1000:0100\n"},
        {"VideoGetMode",
         {0xB4, 0x0F, 0xCD, 0x10},
         "fxpc: unsupported int 10h AH=0Fh at 1000:0102\n"},
        {"VideoGraphicsMode",
         {0xB8, 0x13, 0x00, 0xCD, 0x10},
         "fxpc: unsupported int 10h AX=0013h at 1000:0103\n"},
        {"VideoOtherFont",
         {0xB8, 0x11, 0x11, 0x31, 0xDB, 0xCD, 0x10},
         "fxpc: unsupported int 10h AX=1111h BL=00h at 1000:0105\n"},
        {"VideoCursorPage8",
         {0xB4, 0x02, 0xB7, 0x08, 0xCD, 0x10},
         "fxpc: unsupported int 10h AH=02h BH=08h at 1000:0104\n"},
        {"KeyboardStatus",
         {0xB4, 0x01, 0xCD, 0x16},
         "fxpc: unsupported int 16h AH=01h at 1000:0102\n"},
        // Files open to read only; standard input is not read.
        {"DosOpenToWrite",
         {0xB8, 0x01, 0x3D, 0xCD, 0x21},
         "fxpc: unsupported int 21h AX=3D01h at 1000:0103\n"},
        {"DosReadStandardInput",
         {0x31, 0xDB, 0xB4, 0x3F, 0xCD, 0x21},
         "fxpc: unsupported int 21h AH=3Fh BX=0000h at 1000:0104\n"},
        {"DosWriteAuxiliary",
         {0xBB, 0x03, 0x00, 0xB4, 0x40, 0xCD, 0x21},
         "fxpc: unsupported int 21h AH=40h BX=0003h at 1000:0105\n"},
        // Off the end of the program into the 0CCh that fills memory: int3.
        {"RunsOffTheEnd", {0x90}, "fxpc: unsupported int 03h AH=00h at 1000:0101\n"},
        {"ByteOut", {0xB0, 0x01, 0xE6, 0x80}, "fxpc: unsupported 8-bit out to port 0080h\n"},
        {"ByteIn", {0xBA, 0x20, 0x06, 0xEC}, "fxpc: unsupported 8-bit in from port 0620h\n"},
        {"DwordIn",
         {0xBA, 0x20, 0x06, 0x66, 0xED},
         "fxpc: unsupported 32-bit in from port 0620h\n"},
        {"FetchBeyondMemory",
         {0xEA, 0x10, 0x00, 0xFF, 0xFF},
         "fxpc: an instruction fetch outside memory (100000h) at FFFF:0010\n"},
        // Accesses above 1 MiB, at the instruction and not at the start of its block:
        // mov ax,0FFFFh; mov es,ax, then the access to es:[10h].
        {"WriteAboveOneMiB",
         {0xB8, 0xFF, 0xFF, 0x8E, 0xC0, 0x26, 0xC6, 0x06, 0x10, 0x00, 0x01},
         "fxpc: a write outside memory (100000h) at 1000:0105\n"},
        {"ReadAboveOneMiB",
         {0x90, 0x90, 0xB8, 0xFF, 0xFF, 0x8E, 0xC0, 0x90, 0x26, 0xA0, 0x10, 0x00},
         "fxpc: a read outside memory (100000h) at 1000:0108\n"},
        // div bl with BL=0, and a quotient too large for AX (DX:AX=10000h, BX=1). A fault
        // and int 00h both reach the PC as interrupt 0, with the bytes of the other
        // around them here: mov ax,00CDh puts CD 00 just before the div, and int 00h is
        // followed by the bytes of div bl.
        {"DivideByZero", {0x90, 0xB3, 0x00, 0xF6, 0xF3}, "fxpc: divide error at 1000:0103\n"},
        {"DivideOverflow",
         {0x31, 0xC0, 0xBA, 0x01, 0x00, 0xBB, 0x01, 0x00, 0xF7, 0xF3},
         "fxpc: divide error at 1000:0108\n"},
        {"DivideAfterIntBytes",
         {0xB3, 0x00, 0xB8, 0xCD, 0x00, 0xF6, 0xF3},
         "fxpc: divide error at 1000:0105\n"},
        {"IntZeroBeforeDivideBytes",
         {0xB3, 0x00, 0xCD, 0x00, 0xF6, 0xF3},
         "fxpc: unsupported int 00h AH=00h at 1000:0102\n"},
        {"InvalidOpcode", {0x90, 0x0F, 0x0B}, "fxpc: invalid opcode at 1000:0101\n"}, // ud2
        // bound ax,[0]: AX=0 below the lower bound, the int 20h of the prefix (20CDh).
        {"BoundRange",
         {0x31, 0xC0, 0x62, 0x06, 0x00, 0x00},
         "fxpc: bound range exceeded at 1000:0102\n"},
    };
}

class Unsupported : public ::testing::TestWithParam<Refused> {};

TEST_P(Unsupported, StopsTheRunNamingIt) {
    const Refused &r = GetParam();
    TempDir dir("fxpc-test");
    const ToolRun run = run_fxpc_files(write_com(dir, "T.COM", r.code), "esc", {});
    EXPECT_EQ(run.status, 5);
    if (r.message.back() == '*') {
        EXPECT_EQ(run.err.substr(0, r.message.size() - 1),
                  r.message.substr(0, r.message.size() - 1));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    } else {
        EXPECT_EQ(run.err, r.message);
    }
    EXPECT_EQ(run.trace, "");
}

INSTANTIATE_TEST_SUITE_P(Calls, Unsupported, ::testing::ValuesIn(refused_calls()),
                         [](const ::testing::TestParamInfo<Refused> &param) {
                             return param.param.name;
                         });

// --max-instructions N: the program runs exactly N instructions, and the stop line names
// the one that would have come next. The loops cross the count at which the run looks
// for a signal (65,536 instructions) and stop inside a block.
struct Limit {
    std::string name;
    Bytes code;
    std::string limit;
    int status;
    std::string message; // the whole of standard error
};

// Test names and messages show the case by its name.
void PrintTo(const Limit &c, std::ostream *os) {
    *os << c.name;
}

// Three nop, then exit with status 7: five instructions.
const Bytes FIVE_INSTRUCTIONS = {0x90, 0x90, 0x90, 0xB8, 0x07, 0x4C, 0xCD, 0x21};
// Three nop and a jump back to them: four instructions a round, one block.
const Bytes NOP_LOOP = {0x90, 0x90, 0x90, 0xEB, 0xFB};

std::string limit_line(const std::string &limit, const std::string &at) {
    return "fxpc: the instruction limit of " + limit + " (--max-instructions) was reached at " +
           at + "\n";
}

std::vector<Limit> limits() {
    return {
        {"ExitAtTheLimit", FIVE_INSTRUCTIONS, "5", 7, ""},
        {"OneShortOfExit", FIVE_INSTRUCTIONS, "4", 5, limit_line("4", "1000:0106")},
        {"FirstInstruction", FIVE_INSTRUCTIONS, "1", 5, limit_line("1", "1000:0101")},
        {"JumpToItself", {0xEB, 0xFE}, "1000", 5, limit_line("1000", "1000:0100")},
        {"InsideABlock", NOP_LOOP, "1002", 5, limit_line("1002", "1000:0102")},
        {"PastTheSignalChecks", NOP_LOOP, "200003", 5, limit_line("200003", "1000:0103")},
    };
}

class InstructionLimit : public ::testing::TestWithParam<Limit> {};

TEST_P(InstructionLimit, StopsAfterExactlyN) {
    const Limit &l = GetParam();
    TempDir dir("fxpc-test");
    const ToolRun run =
        run_fxpc_files(write_com(dir, "T.COM", l.code), "esc", {"--max-instructions", l.limit});
    EXPECT_EQ(run.status, l.status);
    EXPECT_EQ(run.err, l.message);
}

INSTANTIATE_TEST_SUITE_P(Limits, InstructionLimit, ::testing::ValuesIn(limits()),
                         [](const ::testing::TestParamInfo<Limit> &param) {
                             return param.param.name;
                         });

// A stop keeps what the program did up to it, as the other ends do: the trace and the
// final snapshot.
TEST(InstructionLimit, KeepsTraceAndFinalSnapshot) {
    TempDir dir("fxpc-test");
    // mov dx,0620h; mov ax,1234h; out dx,ax; jmp $
    const Bytes code = {0xBA, 0x20, 0x06, 0xB8, 0x34, 0x12, 0xEF, 0xEB, 0xFE};
    const ToolRun run =
        run_fxpc_files(write_com(dir, "T.COM", code), "esc", {"--max-instructions=50"});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.err, limit_line("50", "1000:0107"));
    EXPECT_EQ(run.trace, "out 0620 1234\n");
    EXPECT_EQ(run.screen, blank_snapshot("final", 25, 1, 1, "07"));
}

// FXEDIT.COM's start-up finds an older processor: one line, status 255, no port touched,
// the screen as it was.
struct OldCpu {
    std::string name;
    std::vector<std::string> args;
    std::string attribute;
};

// Test names and messages show the case by its name.
void PrintTo(const OldCpu &c, std::ostream *os) {
    *os << c.name;
}

class Processor : public ::testing::TestWithParam<OldCpu> {};

TEST_P(Processor, TooOldForFxedit) {
    const OldCpu &c = GetParam();
    const ToolRun run = run_fxpc_files(FXEDIT_COM_PATH, "down esc", c.args);
    EXPECT_EQ(run.status, 255) << run.err;
    EXPECT_EQ(run.out, "This program needs a 386 or later.\r\n");
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.trace_written);
    EXPECT_EQ(run.trace, "");
    EXPECT_EQ(run.screen, blank_snapshot("final", 25, 1, 1, c.attribute));
}

INSTANTIATE_TEST_SUITE_P(
    Cpus, Processor,
    ::testing::Values(OldCpu{"I286", {"--cpu", "286"}, "07"},
                      OldCpu{"I8086", {"--cpu", "8086"}, "07"},
                      OldCpu{"I286Joined", {"--cpu=286", "--normal-color", "1e"}, "1e"},
                      OldCpu{"I8086NormalColor", {"--normal-color", "1e", "--cpu", "8086"}, "1e"}),
    [](const ::testing::TestParamInfo<OldCpu> &param) { return param.param.name; });

TEST(Processor, A386RunsFxeditAsFxsim) {
    const ToolRun sim = run_fxsim_files("down + esc", {});
    const ToolRun pc = run_fxpc_files(FXEDIT_COM_PATH, "down + esc", {"--cpu", "386"});
    EXPECT_EQ(pc.status, 0) << pc.err;
    EXPECT_EQ(pc.trace, sim.trace);
    EXPECT_EQ(pc.screen, sim.screen);
}

// Without a key script and without a terminal the program runs to its first key wait,
// which ends the run with status 3 and a line saying why.
TEST(NoKeyScript, WithoutATerminalEndsAtTheFirstKeyWait) {
    const ToolRun run = run_raw(FXPC_PATH, {FXEDIT_COM_PATH}, "esc");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fxpc: the program waits for a key and there is no key script (--keys)\n");
    EXPECT_EQ(run.out, "");
}

// Bad input: one line on standard error, status 2, before anything is touched; an
// output file named on the command line keeps what it held.
enum class Program { Fxedit, Missing, Empty, TooLarge, Directory, None, AfterOption };

struct BadInput {
    std::string name;
    Program program;
    std::vector<std::string> args; // "@bad-keys", "@unclosed-keys": a key script made here
    std::string message;           // fxpc's own refusals: a part of the line; empty: fxsim's line
};

// Test names and messages show the case by its name.
void PrintTo(const BadInput &c, std::ostream *os) {
    *os << c.name;
}

std::vector<BadInput> bad_inputs() {
    return {
        {"ComMissing", Program::Missing, {}, "cannot open program '"},
        {"ComEmpty", Program::Empty, {}, "is empty"},
        {"ComTooLarge", Program::TooLarge, {}, "is larger than 65,280 bytes"},
        {"ComDirectory", Program::Directory, {}, "cannot read program '"},
        {"NoProgram", Program::None, {}, "the first argument is the .COM to run"},
        {"OptionBeforeProgram", Program::AfterOption, {}, "the first argument is the .COM to run"},
        {"CpuUnknown",
         Program::Fxedit,
         {"--cpu", "486"},
         "--cpu must be 8086, 286 or 386, not '486'"},
        {"CpuNoValue", Program::Fxedit, {"--cpu"}, "option --cpu needs a value"},
        {"CpuEmpty", Program::Fxedit, {"--cpu="}, "--cpu must be 8086, 286 or 386, not ''"},
        {"LimitZero",
         Program::Fxedit,
         {"--max-instructions", "0"},
         "--max-instructions must be a whole number from 1 to 18446744073709551615, not '0'"},
        {"LimitNotANumber",
         Program::Fxedit,
         {"--max-instructions", "1e9"},
         "--max-instructions must be a whole number"},
        {"LimitSigned", Program::Fxedit, {"--max-instructions=+5"}, "not '+5'"},
        {"LimitTooLarge",
         Program::Fxedit,
         {"--max-instructions", "18446744073709551616"},
         "not '18446744073709551616'"},
        {"LimitNoValue", Program::Fxedit, {"--max-instructions"}, "needs a value"},
        // What fxsim refuses, refused with fxsim's words.
        {"ChipBad", Program::Fxedit, {"--chip", "0x600"}, ""},
        {"ChipNoValue", Program::Fxedit, {"--chip"}, ""},
        {"ColorNotHex", Program::Fxedit, {"--normal-color", "zz"}, ""},
        {"ColorTooWide", Program::Fxedit, {"--normal-color", "1e7"}, ""},
        {"FlagWithValue", Program::Fxedit, {"--ptr-stuck=yes"}, ""},
        {"UnknownOption", Program::Fxedit, {"--frobnicate"}, ""},
        {"Positional", Program::Fxedit, {"MORE.COM"}, ""},
        {"KeysMissing", Program::Fxedit, {"--keys", "/nonexistent/keys"}, ""},
        {"KeysNoName", Program::Fxedit, {"--keys="}, ""},
        {"KeysBadToken", Program::Fxedit, {"--keys", "@bad-keys"}, ""},
        {"KeysUnclosedQuote", Program::Fxedit, {"--keys", "@unclosed-keys"}, ""},
        // With a key script, so that fxsim too runs headless and gets as far as the trace.
        {"TraceUnwritable",
         Program::Fxedit,
         {"--keys", "@esc-keys", "--trace", "/nonexistent/dir/trace"},
         ""},
    };
}

class Refusal : public ::testing::TestWithParam<BadInput> {};

TEST_P(Refusal, OneLineStatusTwoNothingLost) {
    const BadInput &b = GetParam();
    TempDir dir("fxpc-test");
    write_file(dir.file("bad-keys"), "down\nbogus esc\n");
    write_file(dir.file("unclosed-keys"), "enter \"1f enter\n");
    write_file(dir.file("esc-keys"), "esc\n");
    std::vector<std::string> options;
    for (const std::string &arg : b.args) {
        options.push_back(arg[0] == '@' ? dir.file(arg.substr(1)) : arg);
    }
    const std::string kept = dir.file("kept");
    write_file(kept, "kept\n");
    std::vector<std::string> args;
    switch (b.program) {
    case Program::Fxedit:
        args = {FXEDIT_COM_PATH};
        break;
    case Program::Missing:
        args = {dir.file("MISSING.COM")};
        break;
    case Program::Empty:
        args = {write_com(dir, "EMPTY.COM", {})};
        break;
    case Program::TooLarge:
        args = {write_com(dir, "LARGE.COM", Bytes(65281, 0x90))};
        break;
    case Program::Directory:
        args = {dir.file("")};
        break;
    case Program::None:
        break;
    case Program::AfterOption:
        args = {"--chip", "none", FXEDIT_COM_PATH};
        break;
    }
    if (b.program != Program::None) {
        args.insert(args.end(), {"--screen", kept});
    }
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = run_raw(FXPC_PATH, args, "esc");

    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind("fxpc: ", 0), 0u) << run.err;
    if (!b.message.empty()) {
        EXPECT_NE(run.err.find(b.message), std::string::npos) << run.err;
    } else {
        std::vector<std::string> sim_args = {"--screen", dir.file("sim-kept")};
        sim_args.insert(sim_args.end(), options.begin(), options.end());
        const ToolRun sim = run_raw(FXSIM_PATH, sim_args, "esc");
        ASSERT_EQ(sim.status, 2) << sim.err;
        std::string expected = sim.err;
        for (size_t at = expected.find("fxsim"); at != std::string::npos;
             at = expected.find("fxsim", at)) {
            expected.replace(at, 5, "fxpc");
        }
        EXPECT_EQ(run.err, expected);
    }
    EXPECT_EQ(read_file(kept), "kept\n");
}

INSTANTIATE_TEST_SUITE_P(Inputs, Refusal, ::testing::ValuesIn(bad_inputs()),
                         [](const ::testing::TestParamInfo<BadInput> &param) {
                             return param.param.name;
                         });

TEST(Refusal, TheLargestComRuns) {
    TempDir dir("fxpc-test");
    Bytes code(65280, 0x90);
    code[0] = 0xCD; // int 20h
    code[1] = 0x20;
    const ToolRun run = run_raw(FXPC_PATH, {write_com(dir, "LARGEST.COM", code)});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(Help, ListsFxsimsOptionsAndCpu) {
    const ToolRun run = run_raw(FXPC_PATH, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char *option : {"--chip", "--keys", "--trace", "--screen", "--normal-color",
                               "--ptr-stuck", "--version", "--cpu", "--max-instructions"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(run.out.rfind("usage: fxpc PROGRAM.COM", 0), 0u) << run.out;
}

} // namespace

// A disk fault (--dos-fault) raised as DOS raises a critical error: through the program's
// int 24h vector. Fail makes the call return the carry flag and error 53h; any other
// answer, or no handler of the program's own, ends the run naming it.
TEST(CriticalError, GoesToTheProgramsHandler) {
    // Handle 1 written (one byte of the program itself), then an exit with AL as the call
    // left it. With a handler: the vector set to the code after the exit, which answers
    // with AL.
    const Bytes write_and_exit = {0xBB, 0x01, 0x00, 0xB9, 0x01, 0x00, 0xBA, 0x00, 0x01,
                                  0xB4, 0x40, 0xCD, 0x21, 0xB4, 0x4C, 0xCD, 0x21};
    const auto with_handler = [&](uint8_t answer) {
        Bytes code = {0x31, 0xC0, 0x8E, 0xC0,                   // es = 0
                      0x26, 0xC7, 0x06, 0x90, 0x00, 0x21, 0x01, // [es:90h] = 0121h
                      0x26, 0x8C, 0x0E, 0x92, 0x00};            // [es:92h] = cs
        code.insert(code.end(), write_and_exit.begin(), write_and_exit.end());
        code.insert(code.end(), {0xB0, answer, 0xCF}); // mov al, answer; iret
        return code;
    };
    const struct {
        const char *name;
        Bytes code;
        int status;
        const char *err;
    } cases[] = {
        {"fail", with_handler(3), 0x53, ""},
        {"abort", with_handler(2), 5,
         "fxpc: the int 24h handler answered Abort to a critical error; fxpc takes only Fail\n"},
        {"no handler", write_and_exit, 5,
         "fxpc: a critical error (code 00h) and the program has no int 24h handler: DOS would "
         "ask \"Abort, Retry, Fail?\"\n"},
    };
    TempDir dir("fxpc-test");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run =
            run_raw(FXPC_PATH, {write_com(dir, "T.COM", c.code), "--dos-fault", "write-protected"});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}
