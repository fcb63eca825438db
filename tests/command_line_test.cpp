// What each program answers to --help, -h and --version, without touching a port;
// fxedit's refusals (an argument it does not take, ports it cannot have); and the help
// texts the reference (docs/reference.md) quotes held to the programs' output.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "fxedit_version.h"
#include "fxsim_runner.h"
#include "test_files.h"

#ifdef FXEDIT_PATH
#include <sys/io.h>
#endif

namespace {

struct Asked {
    std::string program;
    std::vector<std::string> command;
};

std::vector<Asked> programs() {
    std::vector<Asked> all = {{"fxsim", {FXSIM_PATH}}};
#ifdef FXPC_PATH
    all.push_back({"fxpc", {FXPC_PATH}});
#endif
#ifdef FXEDIT_PATH
    all.push_back({"fxedit", {FXEDIT_PATH}});
    all.push_back({"fxset", {FXSET_PATH}});
#endif
    return all;
}

// The options a --help lists: the "--name" at the start of each of its option lines.
std::set<std::string> options_in_help(const std::string &help) {
    std::set<std::string> options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 4, "  --") == 0) {
            options.insert(line.substr(2, line.find_first_of(" =", 2) - 2));
        }
    }
    return options;
}

// Every program prints its usage and its version on standard output and ends with 0;
// -h is --help, in fxsim's run of FXSET too.
TEST(CommandLine, HelpAndVersionPrintAndEnd) {
    std::vector<Asked> all = programs();
    all.push_back({"fxsim", {FXSIM_PATH, "--fxset"}});
    for (const Asked &asked : all) {
        SCOPED_TRACE(asked.command.back());
        const FxsimResult help = run_command(asked.command, {"--help"});
        const FxsimResult h = run_command(asked.command, {"-h"});
        EXPECT_EQ(h.status, 0) << h.err;
        EXPECT_EQ(h.out, help.out);
    }
    for (const Asked &asked : programs()) {
        const struct {
            std::vector<std::string> args;
            std::string starts; // the first line's start
        } cases[] = {
            {{"--help"}, "usage: " + asked.program},
            {{"--version"}, asked.program + " " + FXEDIT_VERSION + "\n"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(asked.program + " " + c.args[0]);
            const FxsimResult run = run_command(asked.command, c.args);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out.rfind(c.starts, 0), 0u) << run.out;
        }
    }
    EXPECT_EQ(run_command({FXSIM_PATH}, {"--version"}).out,
              std::string("fxsim ") + FXEDIT_VERSION + "\n");
}

// --help and --version to an output that fails (a full disk, a closed one) end with the
// program's status for a failed write and one line saying so: fxsim and fxpc 4, fxedit 3
// (FXSET's, 3, is in the FXSET tests).
TEST(CommandLine, HelpAndVersionToAFailingOutputAreNoSuccess) {
    std::vector<std::pair<Asked, int>> all = {{{"fxsim", {FXSIM_PATH}}, 4}};
#ifdef FXPC_PATH
    all.push_back({{"fxpc", {FXPC_PATH}}, 4});
#endif
#ifdef FXEDIT_PATH
    all.push_back({{"fxedit", {FXEDIT_PATH}}, 3});
#endif
    TempDir dir("help-output");
    for (const auto &[asked, failed] : all) {
        for (const char *option : {"--help", "--version"}) {
            SCOPED_TRACE(asked.program + " " + option);
            EXPECT_EQ(
                run_program(asked.command[0], {option}, "/dev/null", "/dev/full", dir.file("err")),
                failed);
            EXPECT_EQ(read_file(dir.file("err")),
                      asked.program + ": standard output: No space left on device\n");
            EXPECT_EQ(run_program(asked.command[0], {option}, "/dev/null", dir.file("out"),
                                  dir.file("err"), {1}),
                      failed);
            EXPECT_EQ(read_file(dir.file("err")),
                      asked.program + ": standard output: Bad file descriptor\n");
        }
    }
}

// Every program's --help, FXSET.COM's /? too, fits a terminal of 80 columns; and every
// option fxsim's and fxpc's --help names is one they take, so that the list and the
// options cannot drift apart (the list is made from the table the options are read by).
TEST(CommandLine, EveryHelpFitsEightyColumnsAndNamesOptionsTaken) {
    struct Help {
        std::string program;
        std::vector<std::string> command; // the program and any words before the options
        std::vector<std::string> asked;
    };
    std::vector<Help> helps = {{"fxsim", {FXSIM_PATH}, {"--help"}},
                               {"fxsim --fxset", {FXSIM_PATH}, {"--fxset", "--help"}}};
#ifdef FXPC_PATH
    helps.push_back({"fxpc", {FXPC_PATH}, {"--help"}});
#endif
#ifdef FXEDIT_PATH
    helps.push_back({"fxedit", {FXEDIT_PATH}, {"--help"}});
    helps.push_back({"fxset", {FXSET_PATH}, {"--help"}});
#endif
#ifdef FXSET_COM_PATH
    helps.push_back({"FXSET.COM", {FXPC_PATH, FXSET_COM_PATH}, {"--args", "/?"}});
#endif
    for (const Help &help : helps) {
        SCOPED_TRACE(help.program);
        const FxsimResult run = run_command(help.command, help.asked);
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            EXPECT_LE(line.size(), 80u) << line;
            ++count;
        }
        EXPECT_GT(count, 3) << run.out;
        EXPECT_NE(run.out.find("\nExit status: "), std::string::npos) << run.out;
    }
    std::vector<Help> checked = {{"fxsim", {FXSIM_PATH}, {}}};
#ifdef FXPC_PATH
    checked.push_back({"fxpc", {FXPC_PATH, FXEDIT_COM_PATH}, {}});
#endif
    for (const Help &help : checked) {
        const std::string listed = run_command({help.command[0]}, {"--help"}).out;
        const std::set<std::string> options = options_in_help(listed);
        EXPECT_GE(options.size(), 8u) << listed;
        for (const std::string &option : options) {
            SCOPED_TRACE(help.program + " " + option);
            // With a value that no option takes, so that a known option is refused for
            // its value and an unknown one as unknown.
            const FxsimResult run = run_command(help.command, {option + "=\x01"});
            EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << run.err;
        }
    }
}

#ifdef FXEDIT_PATH
// The meaning of the error ioperm gives this process, as fxedit must put it.
std::string port_refusal_meaning(int error) {
    if (error == ENOSYS) {
        return "this kernel has no ioperm (ENOSYS): it is not an x86 kernel, or a container";
    }
    if (error == EPERM) {
        return "permission denied (EPERM): run it as root or give it CAP_SYS_RAWIO";
    }
    return std::strerror(error);
}

TEST(CommandLine, FxeditSaysWhyItCannotHaveThePorts) {
    if (ioperm(0x620, 1, 1) == 0) {
        ioperm(0x620, 1, 0);
        GTEST_SKIP() << "this process may use the ports: fxedit would run on the real chip";
    }
    const std::string meaning = port_refusal_meaning(errno);
    const FxsimResult run = run_command({FXEDIT_PATH}, {});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("fxedit: no access to the I/O ports: " + meaning, 0), 0u) << run.err;
    // The help and the version are answered before the ports are asked for.
    EXPECT_EQ(run_command({FXEDIT_PATH}, {"--force", "--version"}).status, 0);
}

// An argument fxedit does not take is refused, in one line naming it, before any port is
// opened (the refusal of the ports would be another line), wherever it stands.
TEST(CommandLine, FxeditRefusesAnArgumentItDoesNotTake) {
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--forse"}, "unknown option '--forse'"},
        {{"--force", "extra"}, "unknown option 'extra'"},
        {{"--chip", "none"}, "unknown option '--chip'"},
        {{"--FORCE"}, "unknown option '--FORCE'"},
        {{"--force=yes"}, "option --force takes no value: '--force=yes'"},
        {{"-\x1b[2J"}, "unknown option '-\\x1b[2J'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        const FxsimResult run = run_command({FXEDIT_PATH}, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "fxedit: " + c.said + " (fxedit --help lists the options)\n");
    }
    // Refused even beside --help: the command line is read whole first.
    EXPECT_EQ(run_command({FXEDIT_PATH}, {"--help", "--forse"}).status, 2);
}
#endif

#ifdef FXSET_PATH
// fxset answers --help (with the type names and numbers) and --version and refuses a bad
// argument in one line before the ports are asked for; then it refuses as fxedit does
// when it cannot have them.
TEST(CommandLine, FxsetHelpVersionAndRefusals) {
    const FxsimResult help = run_command({FXSET_PATH}, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: fxset", 0), 0u) << help.out;
    for (const char *listed : {"8 Short Delay + Feedback", "5 Hall 2", "-12 -8", "--force"}) {
        EXPECT_NE(help.out.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(run_command({FXSET_PATH}, {"--version"}).out,
              std::string("fxset ") + FXEDIT_VERSION + "\n");
    const FxsimResult bad = run_command({FXSET_PATH}, {"--reverb", "Hall 9"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "fxset: not a reverb type: 'Hall 9' (1 to 8 or a name)\n");
    if (ioperm(0x620, 1, 1) == 0) {
        ioperm(0x620, 1, 0);
        GTEST_SKIP() << "this process may use the ports: fxset would run on the real chip";
    }
    const std::string meaning = port_refusal_meaning(errno);
    const FxsimResult run = run_command({FXSET_PATH}, {"-c", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("fxset: no access to the I/O ports: " + meaning, 0), 0u) << run.err;
}
#endif

// The reference's quoted help texts: each fenced block after a line
// "<!-- help: COMMAND -->", by its command.
std::map<std::string, std::string> quoted_help_texts(const std::string &reference,
                                                     std::vector<std::string> *unmarked) {
    std::map<std::string, std::string> quoted;
    const std::string marker = "<!-- help: ";
    for (size_t open = reference.find("\n```\n"); open != std::string::npos;) {
        const size_t start = open + 5;
        const size_t close = reference.find("\n```\n", open + 4);
        if (close == std::string::npos) {
            break;
        }
        const std::string block = reference.substr(start, close + 1 - start);
        const size_t line = reference.rfind('\n', open - 1);
        const std::string before = reference.substr(line + 1, open - line - 1);
        if (before.rfind(marker, 0) == 0 && before.size() > marker.size() + 4 &&
            before.compare(before.size() - 4, 4, " -->") == 0) {
            quoted[before.substr(marker.size(), before.size() - marker.size() - 4)] = block;
        } else if (block.rfind("usage: ", 0) == 0) {
            unmarked->push_back(block.substr(0, block.find('\n')));
        }
        open = reference.find("\n```\n", close + 4);
    }
    return quoted;
}

// Every help text the reference quotes is the program's own output, byte for byte; the
// reference quotes fxsim's and fxpc's, and no block that starts as a usage does goes
// unchecked.
TEST(CommandLine, TheReferenceQuotesTheHelpTextsAsThePrograms) {
    std::vector<std::string> unmarked;
    const std::map<std::string, std::string> quoted =
        quoted_help_texts(read_file(FXEDIT_REFERENCE), &unmarked);
    EXPECT_EQ(unmarked, std::vector<std::string>{}) << "a usage quoted without its marker";
    EXPECT_EQ(quoted.count("fxsim --help"), 1u);
    EXPECT_EQ(quoted.count("fxpc --help"), 1u);
    std::map<std::string, std::string> paths = {{"fxsim", FXSIM_PATH}};
#ifdef FXPC_PATH
    paths["fxpc"] = FXPC_PATH;
#endif
#ifdef FXEDIT_PATH
    paths["fxedit"] = FXEDIT_PATH;
    paths["fxset"] = FXSET_PATH;
#endif
    for (const auto &[command, text] : quoted) {
        SCOPED_TRACE(command);
        std::istringstream words(command);
        std::string program, word;
        words >> program;
        std::vector<std::string> args;
        while (words >> word) {
            args.push_back(word);
        }
        if (paths.count(program) == 0) {
            const std::set<std::string> ours = {"fxsim", "fxpc", "fxedit", "fxset"};
            EXPECT_EQ(ours.count(program), 1u) << "no program of this project";
            continue; // one this build does not make
        }
        const FxsimResult run = run_command({paths[program]}, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, text) << "docs/reference.md quotes it otherwise";
    }
}

} // namespace
