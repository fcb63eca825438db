// The emulated PC's command tail and DOS file calls: a program reads files of fxpc's
// working directory, drive C:, by their DOS names and nothing outside it, and writes to
// standard output and error.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tool_runner.h"

namespace {

typedef std::vector<uint8_t> Bytes;

// fxpc in dir, as a user runs it there.
ToolRun fxpc_in(const std::string &dir, const std::vector<std::string> &args) {
    std::vector<std::string> shell = {"-c", "cd \"$0\" && exec \"$@\"", dir, FXPC_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    return run_raw("/bin/sh", shell);
}

// Opens the file named after the code, reads up to 256 bytes, writes them to handle 1
// and closes it; then closes the handle again and exits with what that second close
// gives (6, invalid handle). A call that fails exits with 80h + its error code.
Bytes read_file_program(const std::string &name) {
    Bytes code = {0xBA, 0x37, 0x01, 0xB8, 0x00, 0x3D, 0xCD, 0x21, 0x72, 0x27, 0x89,
                  0xC3, 0xB4, 0x3F, 0xB9, 0x00, 0x01, 0xBA, 0x00, 0x08, 0xCD, 0x21,
                  0x72, 0x19, 0x89, 0xC1, 0x53, 0xBB, 0x01, 0x00, 0xB4, 0x40, 0xCD,
                  0x21, 0x5B, 0xB4, 0x3E, 0xCD, 0x21, 0x72, 0x08, 0xB4, 0x3E, 0xCD,
                  0x21, 0xB4, 0x4C, 0xCD, 0x21, 0xB4, 0x4C, 0x04, 0x80, 0xCD, 0x21};
    // One byte at a time: GCC 12 at -O2 takes insert() of the name's range for a copy
    // past the end of the code (-Warray-bounds), a false alarm.
    for (char c : name) {
        code.push_back(static_cast<uint8_t>(c));
    }
    code.push_back(0);
    return code;
}

class DosFileCalls : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
        ASSERT_EQ(mkdir((work + "/SUB").c_str(), 0700), 0);
        write_file(work + "/A.TXT", "hello\r\n");
        write_file(work + "/SUB/B.TXT", "from below");
        write_file(root.file("OUTSIDE.TXT"), "secret");
    }

    ToolRun read_by_name(const std::string &name) {
        write_com(root, "work/T.COM", read_file_program(name));
        return fxpc_in(work, {"T.COM"});
    }

    TempDir root{"fxpc-files"};
    std::string work = root.file("work");
};

// Names as DOS takes them on drive C:, the working directory: with or without the drive
// and the root, '\\' or '/', any case; and nothing outside, however it is named.
TEST_F(DosFileCalls, NamesAsDosFindsThemAndNothingOutside) {
    ASSERT_EQ(symlink("A.TXT", (work + "/IN.LNK").c_str()), 0);
    ASSERT_EQ(symlink("SUB", (work + "/DIR.LNK").c_str()), 0);
    ASSERT_EQ(symlink("../OUTSIDE.TXT", (work + "/OUT.LNK").c_str()), 0);
    ASSERT_EQ(symlink(root.file("OUTSIDE.TXT").c_str(), (work + "/ABS.LNK").c_str()), 0);
    ASSERT_EQ(symlink("..", (work + "/SUB/UP.LNK").c_str()), 0);
    ASSERT_EQ(symlink("..", (work + "/ROOT.LNK").c_str()), 0);
    const struct {
        const char *name;
        int status; // 6 when read; 80h + the DOS error otherwise
        const char *out;
    } cases[] = {
        {"A.TXT", 6, "hello\r\n"},
        {"SUB\\B.TXT", 6, "from below"},
        {"SUB/B.TXT", 6, "from below"},
        {"C:\\A.TXT", 6, "hello\r\n"},
        {"C:A.TXT", 6, "hello\r\n"},
        {"c:\\sub\\b.txt", 6, "from below"},
        {"\\A.TXT", 6, "hello\r\n"},
        {"a.txt", 6, "hello\r\n"},
        {"Sub\\B.txt", 6, "from below"},
        {".\\SUB\\.\\B.TXT", 6, "from below"},
        {"IN.LNK", 6, "hello\r\n"},          // a link that stays inside is followed
        {"dir.lnk\\b.txt", 6, "from below"}, // to a directory inside too
        {"SUB\\UP.LNK\\A.TXT", 6, "hello\r\n"},
        {"MISSING.TXT", 0x82, ""},
        {"NODIR\\A.TXT", 0x83, ""},
        {"A.TXT\\B.TXT", 0x83, ""}, // a file is no directory
        {"SUB\\\\B.TXT", 0x83, ""}, // an empty part
        {"SUB", 0x85, ""},          // a directory is no file to read
        {"C:\\", 0x85, ""},
        {"", 0x85, ""},
        {"..\\OUTSIDE.TXT", 0x85, ""},
        {"SUB\\..\\..\\OUTSIDE.TXT", 0x85, ""},
        {"SUB\\..\\A.TXT", 0x85, ""},
        {"C:..\\OUTSIDE.TXT", 0x85, ""},
        {"D:\\A.TXT", 0x85, ""},
        {"A:A.TXT", 0x85, ""},
        {"OUT.LNK", 0x85, ""},
        {"ABS.LNK", 0x85, ""},
        {"ROOT.LNK\\OUTSIDE.TXT", 0x85, ""},
        {"SUB\\UP.LNK\\ROOT.LNK\\OUTSIDE.TXT", 0x85, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = read_by_name(c.name);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }
    // An absolute host path is a path from C:'s root, so it finds nothing there.
    const ToolRun absolute = read_by_name(root.file("OUTSIDE.TXT"));
    EXPECT_EQ(absolute.status, 0x83);
    EXPECT_EQ(absolute.out, "");
}

// The manual's AUTOEXEC.BAT line, FXSET C:\FX\MYHALL.FX, for a file fx/myhall.fx saved
// by Windows Notepad (a UTF-8 byte-order mark first); one saved as UTF-16 is refused
// with what to do, before any port transfer.
TEST_F(DosFileCalls, FxsetTakesTheManualsLineAndByteOrderMarks) {
    ASSERT_EQ(mkdir((work + "/fx").c_str(), 0700), 0);
    write_file(work + "/fx/myhall.fx", "\xef\xbb\xbf"
                                       "2403 001f\r\n");
    write_file(work + "/fx/wide.fx", std::string("\xff\xfe"
                                                 "2\0"
                                                 "4\0",
                                                 6));
    write_file(work + "/PLAIN.FX", "2403 001f\r\n");
    const std::string trace = root.file("trace");
    const ToolRun plain = fxpc_in(work, {FXSET_COM_PATH, "--args", " PLAIN.FX", "--trace", trace});
    const std::string plain_trace = read_file(trace);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const ToolRun set =
        fxpc_in(work, {FXSET_COM_PATH, "--args", " C:\\FX\\MYHALL.FX", "--trace", trace});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, plain.out);
    EXPECT_TRUE(read_file(trace) == plain_trace) << "the mark changes the transfers";
    const ToolRun wide =
        fxpc_in(work, {FXSET_COM_PATH, "--args", " FX\\WIDE.FX", "--trace", trace});
    EXPECT_EQ(wide.status, 2);
    EXPECT_EQ(wide.err, "FXSET: 'FX\\WIDE.FX': UTF-16 text: save the file as plain text\r\n");
    EXPECT_EQ(read_file(trace), "");
}

TEST_F(DosFileCalls, CommandTailAndStandardError) {
    // mov cl,[80h]; xor ch,ch; inc cx; mov dx,81h; mov bx,1; mov ah,40h; int 21h: the
    // tail with its CR to standard output; then "E!" to handle 2.
    const Bytes echo_tail = {0x8A, 0x0E, 0x80, 0x00, 0x30, 0xED, 0x41, 0xBA, 0x81, 0x00,
                             0xBB, 0x01, 0x00, 0xB4, 0x40, 0xCD, 0x21, 0xBA, 0x23, 0x01,
                             0xB9, 0x02, 0x00, 0xBB, 0x02, 0x00, 0xB4, 0x40, 0xCD, 0x21,
                             0xB8, 0x00, 0x4C, 0xCD, 0x21, 'E',  '!'};
    const std::string program = write_com(root, "work/T.COM", echo_tail);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, "\r"},
        {{"--args", " /C \"Hall 2\" -b +4"}, " /C \"Hall 2\" -b +4\r"},
        {{"--args=-x"}, "-x\r"},
        {{"--args", std::string(126, 'x')}, std::string(126, 'x') + "\r"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {program};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = run_raw(FXPC_PATH, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "E!");
    }
    const ToolRun too_long = run_raw(FXPC_PATH, {program, "--args", std::string(127, 'x')});
    EXPECT_EQ(too_long.status, 2);
    EXPECT_EQ(too_long.out, "");
    EXPECT_EQ(too_long.err,
              "fxpc: --args holds at most 126 characters, the most a command tail can\n");
}

} // namespace
