// FXSET.COM in the emulated PC on the simulated chip, held to the same run of the core
// on the host: the same exit status, output (CR LF in DOS) and port transfers, for
// showing, applying a file, types or both, the FM sends; a bad file refused with its line and not
// one transfer; no chip; a round trip through what FXSET.COM stores; and the DOS failures of
// standard output and of the file, told in one line with their own status.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/command_tail.h"
#include "shell/fxset.h"
#include "sim/sim_chip.h"
#include "tool_runner.h"

namespace {

std::string crlf(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

struct Captured {
    std::string out, err, trace;
} captured;

void trace_line(void *, bool write, uint16_t port, uint16_t value) {
    char line[32];
    std::snprintf(line, sizeof line, "%s %04x %04x\n", write ? "out" : "in", port, value);
    captured.trace += line;
}

const FxsetOutput output = {"FXSET", [](const char *t) { captured.out += t; },
                            [](const char *t) { captured.err += t; }};

// The core's run on the host over a simulated chip that has just powered up, with the
// file read from dir: what FXSET.COM must do in the emulated PC.
ToolRun host_fxset(const std::string &tail, const std::string &dir, bool chip = true) {
    sim_chip_power_up(&sim_bus.chip, chip, 0x620, false, false);
    captured = {};
    ToolRun run;
    FxsetTail split;
    FxsetArgs args;
    FxsetArgsError error;
    if (!dos_split_tail(tail.data(), tail.size(), &split, &error) ||
        !fxset_parse_args(split, &args, &error)) {
        run.status = fxset_refuse(error, output);
        run.err = crlf(captured.err);
        return run;
    }
    std::string text;
    FxsetFile file = {{nullptr, 0}, nullptr, nullptr};
    if (args.file != nullptr) {
        text = read_file(dir + "/" + args.file);
        file = {{text.data(), text.size()}, nullptr, nullptr};
    }
    sim_bus.observer = trace_line;
    run.status = fxset_run(args, file, output);
    sim_bus.observer = nullptr;
    run.out = crlf(captured.out);
    run.err = crlf(captured.err);
    run.trace = captured.trace;
    return run;
}

// A show of the host's chip as it stands, "\n" line ends.
std::string host_show() {
    FxsetArgs args;
    FxsetArgsError error;
    FxsetTail none;
    none.count = 0;
    fxset_parse_args(none, &args, &error);
    captured = {};
    fxset_run(args, {{nullptr, 0}, nullptr, nullptr}, output);
    return captured.out;
}

class FxsetCom : public ::testing::Test {
  protected:
    // FXSET.COM with the tail, run in the directory that holds the files.
    ToolRun com(const std::string &tail, const std::vector<std::string> &more = {},
                const char *program = FXSET_COM_PATH, const char *redirect = "") {
        std::vector<std::string> shell = {"-c",
                                          std::string("cd \"$0\" && exec \"$@\"") + redirect,
                                          dir.path,
                                          FXPC_PATH,
                                          program,
                                          "--args",
                                          tail,
                                          "--trace",
                                          dir.file("trace")};
        shell.insert(shell.end(), more.begin(), more.end());
        ToolRun run = run_raw("/bin/sh", shell);
        run.trace = read_file(dir.file("trace"));
        return run;
    }

    void expect_as_host(const std::string &tail) {
        SCOPED_TRACE(tail);
        const ToolRun pc = com(tail);
        const ToolRun host = host_fxset(tail, dir.path);
        EXPECT_EQ(pc.status, host.status) << pc.err;
        EXPECT_EQ(pc.out, host.out);
        EXPECT_EQ(pc.err, host.err);
        EXPECT_TRUE(pc.trace == host.trace) << "the port transfers differ";
    }

    TempDir dir{"fxset-com"};
};

TEST_F(FxsetCom, ShowsAndSetsAsTheCoreDoes) {
    write_file(dir.file("MY.FX"), "2403 1234\r\n140a 0badcafe   # in full\r\n\r\n3409 1\r\n");
    for (const char *tail :
         {"", " MY.FX", " /C 3 /r hall2 /B +4 /t -8", " MY.FX /c Flanger",
          " /R \"Panning Delay\" /T 10", " /FR 64 /FC 0", " MY.FX /C 3 /fr 200", " /Fc 255"}) {
        expect_as_host(tail);
    }
    const ToolRun show = com("");
    EXPECT_EQ(show.status, 0);
    EXPECT_EQ(show.out.substr(0, 46), "# Chorus: custom, Reverb: custom, EQ: custom\r\n");
    EXPECT_NE(show.out.find("\r\n140d 00008000\r\n140e 00000000\r\n"), std::string::npos);
    EXPECT_EQ(com(" MY.FX /C 3").out,
              "FX Processor set: Chorus: Chorus 3, Reverb: custom, EQ: custom\r\n");
    // The sends after the store: the set-up's writes to channels 30 and 31 follow it.
    const ToolRun sends = com(" MY.FX /C 3 /FR 64 /FC 0");
    EXPECT_EQ(sends.status, 0) << sends.err;
    EXPECT_EQ(sends.out,
              "FX Processor set: Chorus: Chorus 3, Reverb: custom, EQ: custom, FM sends: "
              "reverb 64, chorus 0\r\n");
    const std::string store = com(" MY.FX /C 3").trace;
    EXPECT_EQ(sends.trace.compare(0, store.size(), store), 0) << "the store first, as without";
    EXPECT_NE(sends.trace.find("out 0e22 00be\nout 0a20 0080\n", store.size()), std::string::npos)
        << "channel 30's set-up after it";
}

TEST_F(FxsetCom, ABadFileGivesItsLineAndNoTransfer) {
    const struct {
        std::string text;
        std::string line; // the refusal's part after "FXSET: 'BAD.FX'"
    } cases[] = {
        {"2403 1234\n9999 0\n", ", line 2: unknown register 9999"},
        {"# a comment\n\n2403 1\n2403 2\n", ", line 4: register 2403 already given on line 3"},
        {"2403 10000\n", ", line 1: the value of register 2403 has more than 4 digits"},
        {"1409 123456789\n", ", line 1: the value of register 1409 has more than 8 digits"},
        {"2403\n", ", line 1: register 2403 has no value"},
        {"2403 12 # ok\n240 1\n", ", line 2: a register id must be four hex digits"},
        {"2403 12g4\n", ", line 1: the value of register 2403 is not hexadecimal"},
        {std::string(5000, ' '), ": larger than 4096 bytes"},
        // What "FXSET F > F" leaves, and a file of comments: no register line.
        {"", ": no register line: the file is empty or holds comments only"},
        {"# to do\r\n\r\n\t\r\n\x1a",
         ": no register line: the file is empty or holds comments only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        write_file(dir.file("BAD.FX"), c.text);
        const ToolRun run = com(" BAD.FX /C 1");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "FXSET: 'BAD.FX'" + c.line + "\r\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.trace, "");
    }
    // Files DOS cannot give, and arguments: one line, no transfer.
    write_file(dir.path + "/../OUTSIDE.FX", "2403 1\n");
    const struct {
        const char *tail;
        const char *err;
    } refused[] = {
        {" NONE.FX", "FXSET: 'NONE.FX': not found\r\n"},
        {" ..\\OUTSIDE.FX", "FXSET: '..\\OUTSIDE.FX': access denied\r\n"},
        {" /C 9", "FXSET: not a chorus type: '9' (1 to 8 or a name)\r\n"},
        {" /FR x", "FXSET: not an FM reverb level: 'x' (0 to 255)\r\n"},
        {" /FC 256", "FXSET: not an FM chorus level: '256' (0 to 255)\r\n"},
        {" MY.FX /FR", "FXSET: /FR needs an FM reverb level\r\n"},
        {" --help", "FXSET: unknown option '--help' (see /?)\r\n"},
        // What a refusal repeats is quoted: on one line, no escape sequence.
        {" A\x1b]0;x\x07.FX", "FXSET: 'A\\x1b]0;x\\x07.FX': not found\r\n"},
        {" /R hall\x1b[2J", "FXSET: not a reverb type: 'hall\\x1b[2J' (1 to 8 or a name)\r\n"},
    };
    for (const auto &r : refused) {
        const ToolRun run = com(r.tail);
        EXPECT_EQ(run.status, 2) << r.tail;
        EXPECT_EQ(run.err, r.err);
        EXPECT_EQ(run.trace, "") << r.tail;
    }
}

TEST_F(FxsetCom, HelpAndNoChip) {
    const ToolRun help = com(" /?");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: FXSET [FILE] [/C type]", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  8 Short Delay + Feedback      8 Panning Delay\r\n"),
              std::string::npos);
    EXPECT_EQ(help.trace, "");
    for (const char *tail : {"", " /R 3"}) {
        const ToolRun none = com(tail, {"--chip", "none"});
        EXPECT_EQ(none.status, 1);
        EXPECT_EQ(none.err, "\r\nERROR: EMU8000 not detected!\r\n\r\n");
        EXPECT_EQ(none.out, "");
        EXPECT_EQ(none.trace.find("out 0a20"), std::string::npos) << "a register written";
    }
}

// The show of a chip set to types, applied by FXSET.COM to a chip that holds other
// values, and shown again after FXSET.COM's writes: the same text.
TEST_F(FxsetCom, WhatAShowGivesComesBack) {
    host_fxset(" /C 5 /R 7 /B -2 /T +10", dir.path);
    const std::string shown = host_show();
    ASSERT_EQ(shown.rfind("# Chorus: Feedback, Reverb: Delay, EQ: bass -2 dB, treble +10 dB\n", 0),
              0u)
        << shown;

    write_file(dir.file("SAVED.FX"), shown);
    const ToolRun applied = com(" SAVED.FX");
    ASSERT_EQ(applied.status, 0) << applied.err;
    EXPECT_EQ(applied.out,
              "FX Processor set: Chorus: Feedback, Reverb: Delay, EQ: bass -2 dB, treble +10 dB"
              "\r\n");
    // FXSET.COM's writes, on a chip as it powered up, then a show on the host.
    sim_chip_power_up(&sim_bus.chip, true, 0x620, false, false);
    std::istringstream lines(applied.trace);
    for (std::string word; lines >> word;) {
        unsigned port = 0, value = 0;
        lines >> std::hex >> port >> value >> std::dec;
        if (word == "out") {
            sim_chip_write(&sim_bus.chip, static_cast<uint16_t>(port),
                           static_cast<uint16_t>(value));
        }
    }
    EXPECT_EQ(host_show(), shown);
}

// A disk that fails under standard output or the file: one line on standard error saying
// what failed and why, status 3 for the output and 2 for the file; nothing more written
// after the failure; a show still makes no port write.
TEST_F(FxsetCom, ADosFailureIsToldWithItsStatus) {
    write_file(dir.file("MY.FX"), "2403 1234\r\n");
    const ToolRun show = com("");
    ASSERT_EQ(show.status, 0);
    const struct {
        const char *tail;
        const char *fault;
        int status;
        const char *err;
    } cases[] = {
        {"", "full:300", 3, "FXSET: standard output: disk full\r\n"},
        {" /?", "full:10", 3, "FXSET: standard output: disk full\r\n"},
        {"", "write-protected", 3, "FXSET: standard output: write protected\r\n"},
        {"", "not-ready", 3, "FXSET: standard output: drive not ready\r\n"},
        {"", "write-fault", 3, "FXSET: standard output: write fault\r\n"},
        {" /R 3", "general-failure", 3, "FXSET: standard output: general failure\r\n"},
        {" MY.FX", "not-ready", 2, "FXSET: 'MY.FX': drive not ready\r\n"},
        {" MY.FX /C 2", "general-failure", 2, "FXSET: 'MY.FX': general failure\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tail) + " " + c.fault);
        const ToolRun run = com(c.tail, {"--dos-fault", c.fault});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        const std::string full = "full:";
        const size_t room = full.compare(0, 5, c.fault, 5) == 0 ? std::stoul(c.fault + 5) : 0;
        EXPECT_EQ(run.out.size(), room) << "written after the disk was full";
        if (c.status == 2) {
            EXPECT_EQ(run.trace, "") << "the chip reached for a file not read";
        } else if (c.tail[0] == '\0') {
            EXPECT_EQ(run.trace, show.trace) << "the show's transfers changed";
        }
    }
    // The set is stored whole before its line fails.
    const ToolRun set = com(" /R 3", {"--dos-fault", "write-fault"});
    EXPECT_EQ(set.trace, com(" /R 3").trace);

    // A host output that is full reaches the program as a short write.
    const ToolRun dev_full = com("", {}, FXSET_COM_PATH, " > /dev/full");
    EXPECT_EQ(dev_full.status, 3);
    EXPECT_EQ(dev_full.err, "FXSET: standard output: disk full\r\n");

    // A standard output closed (">&-"): fxpc gives the program a write fault.
    for (const char *tail : {"", " /?", " /R 3"}) {
        const ToolRun closed = com(tail, {}, FXSET_COM_PATH, " >&-");
        EXPECT_EQ(closed.status, 3) << tail;
        EXPECT_EQ(closed.err, "FXSET: standard output: write fault\r\n");
    }

    // The editor's one output, its error message, through DOS's character output.
    const ToolRun editor =
        com("", {"--chip", "none", "--dos-fault", "write-protected"}, FXEDIT_COM_PATH);
    EXPECT_EQ(editor.status, 3);
    EXPECT_EQ(editor.err, "FXEDIT: standard output: write protected\r\n");
}

} // namespace
