// FXEDIT.COM and FXSIM.COM end to end in DOSBox. DOSBox has no EMU8000, so FXEDIT.COM
// takes the not-detected path of a real DOS; FXSIM.COM runs under SNAPKEYS.COM, which
// serves it a key script through int 16h and dumps the screen at each snap, and its
// snapshots must be byte for byte those of the host fxsim for the same script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dosbox_runner.h"
#include "shared/headless/snapshot.h"
#include "shared/memory/cp437.h"
#include "shared/view/screen_view.h"
#include "snapkeys_files.h"
#include "snapkeys_format.h"

extern char **environ;

namespace {

#define SKIP_WITHOUT_DOSBOX()                                                                      \
    do {                                                                                           \
        if (!dosbox_installed()) {                                                                 \
            GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";                     \
        }                                                                                          \
    } while (0)

std::vector<std::string> split_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream input(text);
    std::string line;
    while (std::getline(input, line)) {
        lines.push_back(line);
    }
    return lines;
}

struct HostRun {
    int status = -1;
    std::string screen; // the --screen file
};

// The host fxsim headless on the same key script.
HostRun run_host_fxsim(const std::string &keys, const std::string &normal_color) {
    char dir[] = "/tmp/fxedit-fxsim-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    const std::string keys_path = std::string(dir) + "/keys";
    const std::string screen_path = std::string(dir) + "/screen";
    std::ofstream(keys_path, std::ios::binary) << keys;
    std::vector<std::string> args = {FXSIM_PATH, "--keys", keys_path, "--screen", screen_path};
    if (!normal_color.empty()) {
        args.insert(args.end(), {"--normal-color", normal_color});
    }
    std::vector<char *> argv;
    for (std::string &arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    HostRun run;
    if (posix_spawn(&pid, FXSIM_PATH, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.screen = read_file(screen_path);
    } else {
        ADD_FAILURE() << "cannot start " << FXSIM_PATH;
    }
    posix_spawn_file_actions_destroy(&actions);
    const std::string remove = std::string("rm -rf '") + dir + "'";
    if (std::system(remove.c_str()) != 0) {
        ADD_FAILURE() << "cannot remove " << dir;
    }
    return run;
}

// Where two snapshot files differ: per differing line the snapshot it belongs to, the
// screen row and, for an attribute row, the columns whose attributes differ.
std::string describe_differences(const std::string &dos, const std::string &host) {
    const std::vector<std::string> a = split_lines(dos), b = split_lines(host);
    std::ostringstream out;
    std::string label;
    int row = 0;
    bool attributes = false;
    int shown = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) && shown < 12; ++i) {
        const std::string &line = i < a.size() ? a[i] : b[i];
        if (line.rfind("== ", 0) == 0) {
            label = line;
            row = 0;
            attributes = false;
        } else if (line == "-- attributes") {
            row = 0;
            attributes = true;
        } else {
            ++row;
        }
        const std::string left = i < a.size() ? a[i] : "(none)";
        const std::string right = i < b.size() ? b[i] : "(none)";
        if (left == right) {
            continue;
        }
        ++shown;
        if (line.rfind("== ", 0) == 0) {
            out << "header:\n  DOSBox: '" << left << "'\n  fxsim:  '" << right << "'\n";
            continue;
        }
        out << "in [" << label << "] " << (attributes ? "attributes of row " : "text of row ")
            << row << ":\n";
        if (attributes && left.size() == 160 && right.size() == 160) {
            // Runs of columns with the same pair of attributes.
            for (size_t column = 0; column < 80;) {
                const std::string x = left.substr(column * 2, 2), y = right.substr(column * 2, 2);
                size_t end = column + 1;
                while (end < 80 && left.substr(end * 2, 2) == x && right.substr(end * 2, 2) == y) {
                    ++end;
                }
                if (x != y) {
                    out << "  columns " << column + 1 << "-" << end << ": DOSBox " << x
                        << ", fxsim " << y << "\n";
                }
                column = end;
            }
        } else {
            out << "  DOSBox: '" << left << "'\n  fxsim:  '" << right << "'\n";
        }
    }
    return out.str();
}

// The text of one row of a grid, trailing blanks cut, as a snapshot shows it.
std::string row_text(const MemoryGrid &grid, unsigned row) {
    std::string text;
    for (unsigned column = 0; column < memory_grid_text_length(&grid, row); ++column) {
        text +=
            cp437_to_utf8(static_cast<unsigned char>(grid.cells[row * CONSOLE_COLUMNS + column]));
    }
    return text;
}

bool grid_has_attribute(const MemoryGrid &grid, uint8_t attribute) {
    for (unsigned cell = 0; cell < grid.rows * CONSOLE_COLUMNS; ++cell) {
        if (grid.cells[cell] >> 8 == attribute) {
            return true;
        }
    }
    return false;
}

// FXEDIT.COM > OUT.TXT on a DOS with no EMU8000: the message and ERRORLEVEL 1, and the
// screen as it was, dumped by SNAPKEYS.COM before and after.
TEST(DosboxFxedit, NotDetectedWritesTheMessageAndLeavesTheScreen) {
    SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.copy_in(FXEDIT_COM_PATH, "FXEDIT.COM");
    dosbox.copy_in(SNAPKEYS_COM_PATH, "SNAPKEYS.COM");
    std::vector<std::string> lines = {"ECHO A screen FXEDIT.COM must leave alone",
                                      "SNAPKEYS.COM BEFORE.DAT", "FXEDIT.COM > OUT.TXT"};
    for (const std::string &line : batch_errorlevel_to("LEVEL.TXT", "FX")) {
        lines.push_back(line);
    }
    lines.push_back("SNAPKEYS.COM AFTER.DAT");
    ASSERT_TRUE(dosbox.run(lines)) << dosbox.log();

    EXPECT_EQ(dosbox.get("OUT.TXT"), "\r\nERROR: EMU8000 not detected!\r\n\r\n");
    EXPECT_EQ(read_errorlevel(dosbox.get("LEVEL.TXT")), 1);

    const SnapkeysDumps before = snapkeys_read_dumps(dosbox.get("BEFORE.DAT"));
    const SnapkeysDumps after = snapkeys_read_dumps(dosbox.get("AFTER.DAT"));
    ASSERT_EQ(before.problem, "");
    ASSERT_EQ(after.problem, "");
    ASSERT_EQ(before.screens.size(), 1u);
    ASSERT_EQ(after.screens.size(), 1u);
    const MemoryGrid &was = before.screens[0].grid, &is = after.screens[0].grid;
    bool marked = false;
    for (unsigned row = 0; row < was.rows; ++row) {
        marked = marked || row_text(was, row) == "A screen FXEDIT.COM must leave alone";
    }
    EXPECT_TRUE(marked) << "the batch file's line is not on the screen before FXEDIT.COM";
    EXPECT_EQ(is.rows, was.rows);
    EXPECT_EQ(is.cursor_x, was.cursor_x);
    EXPECT_EQ(is.cursor_y, was.cursor_y);
    std::ostringstream changed;
    unsigned changes = 0;
    for (unsigned cell = 0; cell < was.rows * CONSOLE_COLUMNS; ++cell) {
        if (is.cells[cell] != was.cells[cell] && ++changes <= 8) {
            changed << "  column " << cell % CONSOLE_COLUMNS + 1 << ", row "
                    << cell / CONSOLE_COLUMNS + 1 << ": " << std::hex << was.cells[cell]
                    << " became " << is.cells[cell] << std::dec << "\n";
        }
    }
    EXPECT_EQ(changes, 0u) << "cells changed (character | attribute << 8), the first:\n"
                           << changed.str();
}

// A symbol's value in FXSIM.COM's link, -1 when nm does not name it.
long link_symbol(const std::string &name) {
    const std::string command = std::string("'") + NM_PATH + "' '" + FXSIM_ELF_PATH + "'";
    FILE *nm = popen(command.c_str(), "r");
    if (nm == nullptr) {
        return -1;
    }
    long value = -1;
    char line[256];
    while (std::fgets(line, sizeof line, nm) != nullptr) {
        std::istringstream fields(line);
        std::string hex, type, symbol;
        if (fields >> hex >> type >> symbol && symbol == name) {
            value = std::stol(hex, nullptr, 16);
        }
    }
    pclose(nm);
    return value;
}

// MEMRUN.COM's report (memrun.cpp) as fields.
struct MemrunReport {
    std::string block, exit, pattern, before, during, iret, attribute, after;
};

MemrunReport read_memrun_report(const std::string &line) {
    std::istringstream in(line);
    std::string word, v1, v2;
    MemrunReport report;
    while (in >> word) {
        if (word == "block") {
            in >> report.block;
        } else if (word == "exit") {
            in >> report.exit;
        } else if (word == "pattern") {
            in >> report.pattern;
        } else if (word == "iret") {
            in >> report.iret;
        } else if (word == "attr") {
            in >> report.attribute;
        } else if (word == "before" || word == "during" || word == "after") {
            in >> v1 >> v2;
            (word == "before"   ? report.before
             : word == "during" ? report.during
                                : report.after) = v1 + " " + v2;
        }
    }
    return report;
}

std::string hex4(long value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04lx", value);
    return text;
}

// FXSIM.COM in a memory block one paragraph short of what its link asks for, then in
// one just large enough: the first refuses with the line and status 254 before it
// touches anything, and the block past it is intact; the second runs to ESC. Ctrl-Break
// and Ctrl-C point at an IRET while it waits for a key and are as they were after either.
TEST(DosboxStartUp, RefusesABlockTooSmallAndRunsInOneJustLargeEnough) {
    SKIP_WITHOUT_DOSBOX();
    const long needed = link_symbol("__paragraphs_needed");
    ASSERT_GT(needed, 0) << "no __paragraphs_needed in " << FXSIM_ELF_PATH;
    const long kib = (needed + 63) / 64;
    DosboxRun dosbox;
    dosbox.copy_in(FXSIM_COM_PATH, "FXSIM.COM");
    dosbox.copy_in(MEMRUN_COM_PATH, "MEMRUN.COM");
    ASSERT_TRUE(dosbox.run({"MEMRUN.COM " + hex4(needed - 1) + " FXSIM.COM > SMALL.TXT",
                            "MEMRUN.COM " + hex4(needed) + " FXSIM.COM > ENOUGH.TXT",
                            "ECHO still running> AFTER.TXT"}))
        << dosbox.log();

    const std::vector<std::string> small = split_lines(dosbox.get("SMALL.TXT"));
    ASSERT_EQ(small.size(), 2u) << dosbox.get("SMALL.TXT");
    EXPECT_EQ(small[0], "This program needs " + std::to_string(kib) + " KB of memory.\r");
    const MemrunReport refused = read_memrun_report(small[1]);
    EXPECT_EQ(refused.block, hex4(needed - 1)) << "the block the program got";
    EXPECT_EQ(refused.exit, "fe");
    EXPECT_EQ(refused.pattern, "ok") << small[1];
    EXPECT_EQ(refused.during, "00000000 00000000") << "it waited for a key";
    EXPECT_EQ(refused.after, refused.before);

    const std::vector<std::string> enough = split_lines(dosbox.get("ENOUGH.TXT"));
    ASSERT_FALSE(enough.empty()) << dosbox.get("ENOUGH.TXT");
    const MemrunReport ran = read_memrun_report(enough.back());
    EXPECT_EQ(ran.block, hex4(needed));
    EXPECT_EQ(ran.exit, "00");
    EXPECT_EQ(ran.pattern, "ok");
    EXPECT_EQ(ran.iret, "Y") << "during the run: " << ran.during;
    EXPECT_NE(ran.during, ran.before);
    EXPECT_EQ(ran.after, ran.before);
    EXPECT_EQ(dosbox.get("AFTER.TXT"), "still running\r\n");
}

// FXEDIT.COM's not-detected path leaves the two vectors as it found them; FXSIM.COM
// started in graphics mode 13h shows the editor in light grey on black (DOSBox's BIOS
// gives the attribute 00 there).
TEST(DosboxStartUp, NotDetectedRestoresVectorsAndGraphicsModeGivesNormalColor07) {
    SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.copy_in(FXEDIT_COM_PATH, "FXEDIT.COM");
    dosbox.copy_in(FXSIM_COM_PATH, "FXSIM.COM");
    dosbox.copy_in(MEMRUN_COM_PATH, "MEMRUN.COM");
    ASSERT_TRUE(dosbox.run(
        {"MEMRUN.COM 0 FXEDIT.COM > NOTFOUND.TXT", "MEMRUN.COM 0 FXSIM.COM 13 > GRAPHICS.TXT"}))
        << dosbox.log();

    const std::vector<std::string> not_found = split_lines(dosbox.get("NOTFOUND.TXT"));
    ASSERT_FALSE(not_found.empty());
    const MemrunReport fxedit = read_memrun_report(not_found.back());
    EXPECT_EQ(fxedit.exit, "01");
    EXPECT_EQ(fxedit.after, fxedit.before);

    const std::vector<std::string> graphics = split_lines(dosbox.get("GRAPHICS.TXT"));
    ASSERT_FALSE(graphics.empty());
    const MemrunReport fxsim = read_memrun_report(graphics.back());
    EXPECT_EQ(fxsim.exit, "00");
    EXPECT_EQ(fxsim.attribute, "07") << "the second register row at the key wait";
}

// A disk that fails under each program's file calls (CRITRUN.COM raises the critical
// error through the program's int 24h vector, as DOS does): the program's own handler
// answers Fail, so DOS never asks "Abort, Retry, Fail?"; the program says what failed
// in one line on standard error and ends with 2 for the file it reads and 3 for its
// output; and 1Bh, 23h and 24h are as they were. A program without a handler of its own
// is ended there as an Abort ends it, which leaves 1Bh pointing into freed memory.
TEST(DosboxStartUp, ACriticalErrorIsFailedToldAndLeavesTheVectors) {
    SKIP_WITHOUT_DOSBOX();
    DosboxRun dosbox;
    dosbox.copy_in(FXEDIT_COM_PATH, "FXEDIT.COM");
    dosbox.copy_in(FXSET_COM_PATH, "FXSET.COM");
    dosbox.copy_in(CRITRUN_COM_PATH, "CRITRUN.COM");
    dosbox.put("HALL.FX", "2403 001f\r\n");
    const struct {
        const char *line; // after CRITRUN.COM, its report redirected to the file
        const char *file;
        const char *exit;  // two hex digits
        const char *error; // the program's line on standard error
    } cases[] = {
        {"3D 02 FXSET.COM HALL.FX", "OPEN.TXT", "02", "FXSET: 'HALL.FX': drive not ready\r\n"},
        {"3F 0C FXSET.COM HALL.FX", "READ.TXT", "02", "FXSET: 'HALL.FX': general failure\r\n"},
        {"40 00 FXSET.COM /?", "HELP.TXT", "03", "FXSET: standard output: write protected\r\n"},
        {"02 00 FXEDIT.COM", "EDIT.TXT", "03", "FXEDIT: standard output: write protected\r\n"},
    };
    std::vector<std::string> lines;
    for (const auto &c : cases) {
        lines.push_back(std::string("CRITRUN.COM ") + c.line + " > " + c.file);
    }
    ASSERT_TRUE(dosbox.run(lines)) << dosbox.log();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        const std::string report = dosbox.get(c.file);
        const size_t at = report.find("answer ");
        ASSERT_NE(at, std::string::npos) << report;
        std::istringstream words(report.substr(at));
        std::string answer_word, answer, exit_word, exit, before_word, after_word;
        std::string before[3], after[3];
        words >> answer_word >> answer >> exit_word >> exit >> before_word >> before[0] >>
            before[1] >> before[2] >> after_word >> after[0] >> after[1] >> after[2];
        EXPECT_EQ(answer, "03") << "the program's handler did not answer Fail";
        EXPECT_EQ(exit, c.exit);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(after[i], before[i]) << "vector "
                                           << (i == 0   ? "1Bh"
                                               : i == 1 ? "23h"
                                                        : "24h");
        }
        const size_t line_end = report.find("\r\n", at);
        ASSERT_NE(line_end, std::string::npos);
        EXPECT_EQ(report.substr(line_end + 2), c.error);
    }
}

// SNAPKEYS.COM serves a key alike to both peeks and to the read that takes it: a
// character with its scan code, a grey key as 00h to the standard functions and E0h to
// the enhanced ones, other keys without a character as 00h to both. A snap is taken at
// the first peek after it, before the next key is seen.
TEST(DosboxSnapkeys, ServesEachKeyAlikeToPeeksAndReads) {
    SKIP_WITHOUT_DOSBOX();
    std::vector<ScriptItem> items;
    std::string error, key_file;
    ASSERT_TRUE(key_script_parse("a snap up 0xe0 f1 ctrl-c esc", &items, &error)) << error;
    ASSERT_TRUE(snapkeys_key_file(items, &key_file, &error)) << error;
    DosboxRun dosbox;
    dosbox.copy_in(KEYPROBE_COM_PATH, "KEYPROBE.COM");
    dosbox.copy_in(SNAPKEYS_COM_PATH, "SNAPKEYS.COM");
    dosbox.put("KEYS.DAT", key_file);
    ASSERT_TRUE(dosbox.run({"SNAPKEYS.COM SHOTS.DAT KEYS.DAT KEYPROBE.COM 07"})) << dosbox.log();

    const SnapkeysDumps dumps = snapkeys_read_dumps(dosbox.get("SHOTS.DAT"));
    ASSERT_EQ(dumps.problem, "");
    EXPECT_EQ(dumps.exit_code, 0);
    EXPECT_EQ(dumps.flags, 0);
    EXPECT_EQ(dumps.keys_left, 0u);
    ASSERT_EQ(dumps.screens.size(), 3u); // start, the snap, final
    // Peek (01h), enhanced peek (11h), read: 00h on even rows, 10h on odd ones.
    const std::vector<std::string> rows = {
        "1e61 1e61 1e61", // a
        "4800 48e0 48e0", // up, a grey key
        "00e0 00e0 00e0", // E0h as a character
        "3b00 3b00 3b00", // f1
        "2e03 2e03 2e03", // ctrl-c
        "011b 011b 011b", // esc
    };
    for (unsigned row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(row_text(dumps.screens[2].grid, row), rows[row]) << "row " << row + 1;
    }
    EXPECT_EQ(row_text(dumps.screens[1].grid, 0), rows[0]);
    EXPECT_EQ(row_text(dumps.screens[1].grid, 1), "");
}

struct Scenario {
    const char *name;
    const char *keys;         // the key script
    const char *normal_color; // set up by SNAPKEYS.COM and given to fxsim; "" for neither
};

std::ostream &operator<<(std::ostream &out, const Scenario &scenario) {
    return out << scenario.name;
}

const Scenario scenarios[] = {
    {"FirstPaint", "snap esc", ""},
    {"DownAndUpWrapRound", "snap up snap up snap down snap down snap down snap esc", ""},
    {"EnterWithBackspaceAndLeft",
     "down down enter \" 1x\" snap backspace left \"ab\" snap enter snap enter \"-1\" enter snap "
     "esc",
     ""},
    {"PlusAndMinus", "+ snap - - snap down down down down down down - snap + + snap esc", ""},
    {"AuditionKeys",
     "space snap z snap . / > ? snap [ ] { } snap ; ' : 0x22 snap k l K L snap o p O P snap space "
     "snap esc",
     ""},
    {"EscToTheClosingScreen", "down + + enter \"7\" enter esc", ""},
    // 0x00 0x00 is Ctrl-Break, which the BIOS gives as AX = 0.
    // 0x00 0x0f is Shift-Tab, which is not Tab.
    {"OtherKeysDoNothing", "left right home end f1 0x00 0x0f ctrl-c 0x00 0x00 snap esc", ""},
    // Tab and back with every group edited, the editing keys refused while comparing,
    // the selection and the test note working, ESC while comparing.
    {"CompareWithTab",
     "c down + r t snap tab snap + - enter c r b t snap down space ] snap tab snap tab esc", ""},
    {"CompareInNormalColor", "c + snap tab snap tab snap esc", "1e"},
    // A character E0h typed with Alt on the keypad comes with scan code 0: not a grey key.
    {"CharacterE0InAnEntry", "enter 0xe0 snap backspace \"2\" 0xe0 snap enter snap esc", ""},
    {"KeyScriptEndsBeforeEsc", "down snap +", ""},
    {"NormalColor", "snap down snap esc", "1e"},
    // The normal colour is the attribute under the cursor without the blink bit.
    {"NormalColorWithBlinkBit", "snap esc", "9e"},
};

class DosboxFxsim : public testing::TestWithParam<Scenario> {};

// FXSIM.COM under SNAPKEYS.COM in DOSBox gives the snapshots the host fxsim gives.
TEST_P(DosboxFxsim, SnapshotsAreFxsims) {
    SKIP_WITHOUT_DOSBOX();
    const Scenario &scenario = GetParam();
    std::vector<ScriptItem> items;
    std::string error, key_file;
    ASSERT_TRUE(key_script_parse(scenario.keys, &items, &error)) << error;
    ASSERT_TRUE(snapkeys_key_file(items, &key_file, &error)) << error;

    const HostRun host = run_host_fxsim(scenario.keys, scenario.normal_color);
    ASSERT_FALSE(host.screen.empty()) << "fxsim wrote no snapshots";

    DosboxRun dosbox;
    dosbox.copy_in(FXSIM_COM_PATH, "FXSIM.COM");
    dosbox.copy_in(SNAPKEYS_COM_PATH, "SNAPKEYS.COM");
    dosbox.put("KEYS.DAT", key_file);
    ASSERT_TRUE(dosbox.run(
        {std::string("SNAPKEYS.COM SHOTS.DAT KEYS.DAT FXSIM.COM ") + scenario.normal_color}))
        << dosbox.log();

    const SnapkeysDumps dumps = snapkeys_read_dumps(dosbox.get("SHOTS.DAT"));
    ASSERT_EQ(dumps.problem, "") << dosbox.log();
    ASSERT_FALSE(dumps.failed) << "SNAPKEYS.COM failed at step " << int{dumps.failed_step}
                               << ", DOS error " << dumps.dos_error;
    EXPECT_EQ(dumps.flags & END_DUMPS_LOST, 0) << "SNAPKEYS.COM ran out of memory for dumps";
    EXPECT_EQ(dumps.termination, 0) << "FXSIM.COM did not end through int 21h AH=4Ch";
    EXPECT_EQ(dumps.keys_left, 0u);
    if (host.status == 3) {
        EXPECT_NE(dumps.flags & END_SCRIPT_ENDED, 0) << "FXSIM.COM ended before the keys did";
    } else {
        EXPECT_EQ(dumps.flags & END_SCRIPT_ENDED, 0) << "FXSIM.COM waited for more keys";
        EXPECT_EQ(dumps.exit_code, host.status);
    }

    const std::string dos = snapkeys_snapshots(dumps);
    EXPECT_TRUE(dos == host.screen) << describe_differences(dos, host.screen);

    if (*scenario.normal_color != 0) {
        // The start was the screen fxsim starts from, and the colour reached the editor.
        const uint8_t color =
            static_cast<uint8_t>(std::strtoul(scenario.normal_color, nullptr, 16));
        ASSERT_FALSE(dumps.screens.empty());
        MemoryGrid blank;
        memory_grid_blank(&blank, 25, color);
        const MemoryGrid &start = dumps.screens.front().grid;
        EXPECT_EQ(dumps.screens.front().kind, SCREEN_START);
        EXPECT_TRUE(start.rows == 25 && start.cursor_x == 1 && start.cursor_y == 1 &&
                    std::equal(start.cells, start.cells + 25 * CONSOLE_COLUMNS, blank.cells))
            << "SNAPKEYS.COM did not set up 25 blank rows in " << scenario.normal_color;
        const uint8_t normal = color & 0x7F;
        EXPECT_TRUE(grid_has_attribute(dumps.screens[1].grid, normal)) << "first paint";
        EXPECT_TRUE(grid_has_attribute(dumps.screens.back().grid, normal)) << "closing screen";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DosboxFxsim, testing::ValuesIn(scenarios),
                         [](const auto &instance) { return std::string(instance.param.name); });

// What a monochrome display can show of an attribute: normal or bright.
std::string mono_attributes(const std::string &hex) {
    std::string mono = hex;
    for (size_t at = 0; at + 1 < mono.size(); at += 2) {
        const unsigned attribute =
            static_cast<unsigned>(std::stoul(hex.substr(at, 2), nullptr, 16));
        mono[at] = '0';
        mono[at + 1] = attribute & 0x08 ? 'f' : '7';
    }
    return mono;
}

// fxsim's snapshots as a screen of the given lines shows them, through the terminal's
// view: each snapshot of more rows than lines follows its cursor from where the view of
// the snapshot before it stood, so the key script must snap at every key wait where the
// selection turns back or wraps round (moves one way scroll alike step by step or at once).
std::string snapshots_in_view(const std::string &screen, int lines, bool mono) {
    std::vector<ScreenSnapshot> snapshots;
    std::string error;
    if (!snapshots_read(screen, &snapshots, &error)) {
        ADD_FAILURE() << "fxsim's snapshots: " << error;
        return "";
    }
    ScreenView view{};
    std::ostringstream out;
    for (const ScreenSnapshot &snapshot : snapshots) {
        std::vector<int> rows; // from 0, per line
        int cursor_y = snapshot.cursor_y;
        if (snapshot.rows > lines) {
            screen_view_layout(&view, lines, CONSOLE_COLUMNS, snapshot.rows);
            screen_view_follow(&view, snapshot.cursor_y - 1);
            for (int line = 0; line < lines; ++line) {
                rows.push_back(screen_view_row(&view, line));
            }
            cursor_y = screen_view_line(&view, snapshot.cursor_y - 1) + 1;
        } else {
            for (int row = 0; row < snapshot.rows; ++row) {
                rows.push_back(row);
            }
        }
        out << "== " << snapshot.label << " rows " << rows.size() << " cursor " << snapshot.cursor_x
            << "," << cursor_y << "\n";
        for (int row : rows) {
            out << snapshot.text[static_cast<size_t>(row)] << "\n";
        }
        out << "-- attributes\n";
        for (int row : rows) {
            const std::string &attributes = snapshot.attrs[static_cast<size_t>(row)];
            out << (mono ? mono_attributes(attributes) : attributes) << "\n";
        }
    }
    return out.str();
}

struct Display {
    const char *machine; // DOSBox's name of the adapter
    int lines;           // the editor's mode there
    uint8_t mode;        // the text mode shown: 3, or 7 on a monochrome adapter
    const char *normal_color;
};

std::ostream &operator<<(std::ostream &out, const Display &display) {
    return out << display.machine;
}

const Display displays[] = {
    {"vgaonly", 50, 3, ""},
    {"ega", 43, 3, ""}, // the 8x8 font on 350 lines
    {"cga", 25, 3, ""}, // no 8x8 font
    {"tandy", 25, 3, ""},
    {"pcjr", 25, 3, ""},
    {"hercules", 25, 7, ""},
    // Yellow on blue is bright on a monochrome display, and so is all the editor draws on it.
    {"hercules", 25, 7, "1e"},
};

class DosboxDisplays : public testing::TestWithParam<Display> {};

// On a screen of fewer lines than the grid, its last two lines hold grid rows 49 (the keys,
// or the compare line) and 50 (the status row) of fxsim's snapshot taken at the same key
// wait; the number of snapshots that show the compare line there.
int expect_rows_49_and_50_pinned(const std::string &dos, const std::string &host, int lines) {
    std::vector<ScreenSnapshot> shown, drawn;
    std::string error;
    if (!snapshots_read(dos, &shown, &error) || !snapshots_read(host, &drawn, &error)) {
        ADD_FAILURE() << error;
        return 0;
    }
    EXPECT_EQ(shown.size(), drawn.size());
    int comparing = 0;
    for (size_t at = 0; at < shown.size() && at < drawn.size(); ++at) {
        if (drawn[at].rows != CONSOLE_MAX_ROWS) {
            continue;
        }
        SCOPED_TRACE(shown[at].label);
        EXPECT_EQ(shown[at].rows, lines);
        if (shown[at].rows != lines) {
            continue;
        }
        EXPECT_EQ(shown[at].text[static_cast<size_t>(lines - 2)], drawn[at].text[48]);
        EXPECT_EQ(shown[at].text[static_cast<size_t>(lines - 1)], drawn[at].text[49]);
        if (shown[at].text[static_cast<size_t>(lines - 2)].rfind("Comparing", 0) == 0) {
            ++comparing;
        }
    }
    return comparing;
}

// FXSIM.COM on each video adapter DOSBox has shows the layout of fxsim in a terminal of
// the mode's height: the bottom registers scrolled into view, the keys (or the compare
// line) and the status row of the test note on the bottom two lines, an entry typed on a
// scrolled line, and the closing lines in the adapter's own text mode.
TEST_P(DosboxDisplays, ShowFxsimsViewOfTheModesHeight) {
    SKIP_WITHOUT_DOSBOX();
    const Display &display = GetParam();
    // Tab and back on row 1, then round to the last register (the view jumps) for Tab and
    // back, to row 1 and back again, up a row at a time inside the view, then down round
    // to row 1 and on to row 30, the view scrolled down to it, for Tab and back.
    std::string keys = "snap tab snap tab snap space snap up snap tab snap tab snap down "
                       "snap up snap up snap up snap + snap enter \"1f\" snap enter "
                       "snap down snap down snap down snap";
    for (int row = 1; row < 30; ++row) {
        keys += " down";
    }
    keys += " snap tab snap tab snap esc";
    std::vector<ScriptItem> items;
    std::string error, key_file;
    ASSERT_TRUE(key_script_parse(keys, &items, &error)) << error;
    ASSERT_TRUE(snapkeys_key_file(items, &key_file, &error)) << error;
    const HostRun host = run_host_fxsim(keys, display.normal_color);
    ASSERT_EQ(host.status, 0);

    DosboxRun dosbox(display.machine);
    dosbox.copy_in(FXSIM_COM_PATH, "FXSIM.COM");
    dosbox.copy_in(SNAPKEYS_COM_PATH, "SNAPKEYS.COM");
    dosbox.put("KEYS.DAT", key_file);
    ASSERT_TRUE(dosbox.run(
        {std::string("SNAPKEYS.COM SHOTS.DAT KEYS.DAT FXSIM.COM ") + display.normal_color}))
        << dosbox.log();

    const SnapkeysDumps dumps = snapkeys_read_dumps(dosbox.get("SHOTS.DAT"));
    ASSERT_EQ(dumps.problem, "") << dosbox.log();
    ASSERT_FALSE(dumps.failed) << "SNAPKEYS.COM failed at step " << int{dumps.failed_step}
                               << ", DOS error " << dumps.dos_error;
    EXPECT_EQ(dumps.flags, 0) << "dumps lost, or FXSIM.COM waited for more keys";
    EXPECT_EQ(dumps.keys_left, 0u);
    EXPECT_EQ(dumps.exit_code, 0);
    const bool mono = display.mode == 7;
    const std::string dos = snapkeys_snapshots(dumps);
    const std::string expected = snapshots_in_view(host.screen, display.lines, mono);
    EXPECT_TRUE(dos == expected) << describe_differences(dos, expected);
    if (display.lines < CONSOLE_MAX_ROWS) {
        EXPECT_EQ(expect_rows_49_and_50_pinned(dos, host.screen, display.lines), 3)
            << "the compare line on the first, the last and a middle register";
    }
    for (const SnapkeysScreen &screen : dumps.screens) {
        if (screen.kind != SCREEN_START) {
            EXPECT_EQ(screen.mode, display.mode);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, DosboxDisplays, testing::ValuesIn(displays),
                         [](const auto &instance) {
                             return std::string(instance.param.machine) +
                                    (*instance.param.normal_color != 0 ? "NormalColor" : "");
                         });

} // namespace
