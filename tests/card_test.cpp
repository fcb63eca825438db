// The simulated card (--card): its registers kept from one run to the next, in fxsim's
// editor, in FXSET's run on it (--fxset) and in FXEDIT.COM and FXSET.COM through fxpc;
// what leaves the file alone, byte for byte; the cards a run that may write back refuses
// at the start, and whose the card stays; and how a bad card or a failed write-back is
// told.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <set>
#include <string>
#include <vector>

#include "fxsim_runner.h"
#include "test_files.h"

namespace {

// A card as a user would write it by hand: two registers, not in FXSET's show format,
// so that any write-back shows.
const char hand_written[] = "# by hand\n2403 0010\n340c 1234\n";

// The editor's keys: register 340c (the second row) set to 1f, then ESC.
const char edit_keys[] = "down enter \"1f\" enter esc";

struct Ran {
    int status;
    std::string out, err;
};

// Runs the program of command with args, standard input empty.
Ran run(const std::vector<std::string> &command, const std::vector<std::string> &args) {
    const FxsimResult result = run_command(command, args);
    return {result.status, result.out, result.err};
}

// fxsim's editor headless on the card, with keys written to a file beside it.
Ran edit(const TempDir &dir, const std::vector<std::string> &command, const std::string &card,
         const std::string &keys, std::vector<std::string> args = {}) {
    write_file(dir.file("keys"), keys);
    args.insert(args.begin(), {"--card", card, "--keys", dir.file("keys")});
    return run(command, args);
}

Ran fxset(const std::string &card, std::vector<std::string> args) {
    args.insert(args.begin(), {"--card", card, "--fxset"});
    return run({FXSIM_PATH}, args);
}

// The screen's rows at the first key wait of an editor run on the card.
std::string first_screen(const TempDir &dir, const std::string &card) {
    const std::string screen = dir.file("first.screen");
    const Ran shown = edit(dir, {FXSIM_PATH}, card, "snap esc", {"--screen", screen});
    EXPECT_EQ(shown.status, 0) << shown.err;
    const std::string text = read_file(screen);
    return text.substr(0, text.find("-- attributes"));
}

ino_t inode_of(const std::string &path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::set<std::string> names_in(const std::string &directory) {
    std::set<std::string> names;
    if (DIR *listing = opendir(directory.c_str())) {
        while (const dirent *entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(listing);
    }
    return names;
}

// Runs command with args as the user uid, in the group gid and no other (as root; as
// ourselves, with our own ids, anyone), standard input empty.
Ran run_as(uid_t uid, gid_t gid, const std::vector<std::string> &command,
           const std::vector<std::string> &args) {
    TempDir outputs("fxedit-card-as");
    const std::string out = outputs.file("out"), err = outputs.file("err");
    std::vector<std::string> words = command;
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    const bool other = uid != geteuid() || gid != getegid();
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int to_out = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int to_err = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (dup2(in, 0) < 0 || dup2(to_out, 1) < 0 || dup2(to_err, 2) < 0 ||
            (other && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read_file(out),
            read_file(err)};
}

// The runs that may write the card back, each refused as a whole before the chip is
// touched when the write-back could not replace the card. All but FXSET's FM send
// change a register of hand_written.
struct WritingRun {
    const char *name;
    std::vector<std::string> command;
    std::vector<std::string> args; // after --card FILE --trace TRACE; @NAME: a file of dir
    bool changes;
};

std::vector<WritingRun> writing_runs() {
    std::vector<WritingRun> runs = {
        {"the editor", {FXSIM_PATH}, {"--keys", "@keys"}, true},
        {"FXSET's type", {FXSIM_PATH}, {"--fxset", "--reverb", "hall2"}, true},
        {"FXSET's file", {FXSIM_PATH}, {"--fxset", "@mine.fx"}, true},
        {"FXSET's FM send", {FXSIM_PATH}, {"--fxset", "--fm-chorus", "3"}, false},
    };
#ifdef FXPC_PATH
    runs.push_back({"FXEDIT.COM", {FXPC_PATH, FXEDIT_COM_PATH}, {"--keys", "@keys"}, true});
#ifdef FXSET_COM_PATH
    runs.push_back({"FXSET.COM's type", {FXPC_PATH, FXSET_COM_PATH}, {"--args", "/R hall2"}, true});
#endif
#endif
    return runs;
}

// The files the writing runs read, written into dir.
void write_run_files(const TempDir &dir) {
    write_file(dir.file("keys"), edit_keys);
    write_file(dir.file("mine.fx"), "2403 0020\n");
}

// The arguments of a writing run on card.
std::vector<std::string> writing_args(const WritingRun &writing, const TempDir &dir,
                                      const std::string &card, const std::string &trace) {
    std::vector<std::string> args = {"--card", card, "--trace", trace};
    for (const std::string &arg : writing.args) {
        args.push_back(arg[0] == '@' ? dir.file(arg.substr(1)) : arg);
    }
    return args;
}

// Each writing run on card, as the user uid and group gid, refused with status 2 and the
// one line "PROGRAM: card file 'CARD' cannot be written back: " + reason, the card and
// its directory as they were and no trace made; FXSET's show of it is taken and writes
// nothing. trace: where a run would write its trace.
void expect_refused(uid_t uid, gid_t gid, const TempDir &dir, const std::string &card,
                    const std::string &trace, const std::string &reason) {
    write_run_files(dir);
    const std::string text = read_file(card);
    const ino_t inode = inode_of(card);
    const std::string folder = card.substr(0, card.rfind('/'));
    const std::set<std::string> names = names_in(folder);
    for (const WritingRun &writing : writing_runs()) {
        SCOPED_TRACE(writing.name);
        const Ran refused =
            run_as(uid, gid, writing.command, writing_args(writing, dir, card, trace));
        const std::string program = writing.command[0] == FXSIM_PATH ? "fxsim" : "fxpc";
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  program + ": card file '" + card + "' cannot be written back: " + reason + "\n");
        EXPECT_EQ(read_file(card), text);
        EXPECT_EQ(inode_of(card), inode);
        EXPECT_EQ(names_in(folder), names) << "no file made";
        EXPECT_NE(access(trace.c_str(), F_OK), 0) << "the trace was opened";
    }
    const Ran shown = run_as(uid, gid, {FXSIM_PATH}, {"--card", card, "--fxset"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("\n2403 0010\n"), std::string::npos) << shown.out;
    EXPECT_EQ(read_file(card), text);
    EXPECT_EQ(inode_of(card), inode);
}

// An unprivileged user's and group's ids for the runs as another user.
const uid_t OTHER_USER = 65534;
const gid_t OTHER_GROUP = 65534;

// The manual's way of working, on the simulated card: edit and ESC, save with FXSET, set
// a reverb type with FXSET, and the next editor run starts from what the card holds.
TEST(Card, TheManualsWayOfWorkingRunsEndToEnd) {
    TempDir dir;
    const std::string card = dir.file("my.card");
    const Ran edited = edit(dir, {FXSIM_PATH}, card, edit_keys);
    ASSERT_EQ(edited.status, 0) << edited.err;
    const std::string after_edit = read_file(card);
    EXPECT_NE(after_edit.find("\n340c 001f\n"), std::string::npos) << after_edit;

    // The card is what FXSET shows of the chip, byte for byte.
    const Ran saved = fxset(card, {});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out, after_edit);
    EXPECT_EQ(read_file(card), after_edit) << "showing changes no register";

    const Ran set = fxset(card, {"--reverb", "Hall 2"});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "FX Processor set: Chorus: custom, Reverb: Hall 2, EQ: custom\n");
    EXPECT_EQ(read_file(card).rfind("# Chorus: custom, Reverb: Hall 2, EQ: custom\n", 0), 0u)
        << read_file(card);

    const std::string screen = first_screen(dir, card);
    EXPECT_NE(screen.find("340c  Chorus Delay     001f"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Reverb: Hall 2"), std::string::npos) << screen;

    // And back from the saved file: the reverb as it was before Hall 2.
    write_file(dir.file("mine.fx"), saved.out);
    EXPECT_EQ(fxset(card, {dir.file("mine.fx")}).status, 0);
    EXPECT_EQ(read_file(card), after_edit);
}

// A run that changed one of the 47 registers writes the card back however it ended, as
// the card keeps what was stored until power-off; the rest start from power-up.
TEST(Card, ARunThatChangedARegisterWritesTheCardBack) {
    const struct {
        const char *name;
        std::string keys;
        int status;
        const char *holds; // a line the card holds afterwards
        bool as_shown;     // FXSET's show gives the card as it is
    } cases[] = {
        {"ESC", edit_keys, 0, "\n340c 001f\n", true},
        {"the key script ended before ESC", "down enter \"1f\" enter", 3, "\n340c 001f\n", true},
        // Every load gives 140d 00008000, a show's too; another value is the user's.
        {"140d given a value", "down down down down down enter \"1234\" enter esc", 0,
         "\n140d 00001234\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string card = dir.file("my.card");
        write_file(card, hand_written);
        const Ran edited = edit(dir, {FXSIM_PATH}, card, c.keys);
        EXPECT_EQ(edited.status, c.status) << edited.err;
        const std::string text = read_file(card);
        EXPECT_NE(text.find(c.holds), std::string::npos) << text;
        if (c.as_shown) {
            EXPECT_EQ(fxset(card, {}).out, text) << "the card is in FXSET's show format";
        }
        EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"keys", "my.card"}))
            << "no temporary file is left";
    }
}

// A run that leaves the 47 registers as the card gave them (the rows it does not give at
// power-up) leaves the file byte for byte, its time too: a show, an editor run that only
// moves and plays the test note (whose writes, and the fixed values every load gives
// 140d and 140e, are no change), FXSET's FM sends, a file of the values the card holds.
TEST(Card, ALookLeavesTheCardByteForByte) {
    // Comments, CR LF, and 140d and 140e other than every load gives them.
    const std::string card_text =
        "# my card\r\n2403 0010\r\n\r\n140d 00001234   # mine\r\n140e 7\r\n";
    const struct {
        const char *name;
        std::vector<std::string> command;
        std::vector<std::string> args; // after --card FILE; @NAME: a file of the directory
        int status;
    } cases[] = {
        {"a show", {FXSIM_PATH}, {"--fxset"}, 0},
        {"the editor moving", {FXSIM_PATH}, {"--keys", "@moves"}, 0},
        {"the key script ended before ESC", {FXSIM_PATH}, {"--keys", "@no-esc"}, 3},
        {"FXSET's FM sends", {FXSIM_PATH}, {"--fxset", "--fm-reverb", "10"}, 0},
        {"FXSET's file of the card's values", {FXSIM_PATH}, {"--fxset", "@same.fx"}, 0},
#ifdef FXPC_PATH
        {"FXEDIT.COM moving", {FXPC_PATH, FXEDIT_COM_PATH}, {"--keys", "@moves"}, 0},
#ifdef FXSET_COM_PATH
        {"FXSET.COM's show", {FXPC_PATH, FXSET_COM_PATH}, {}, 0},
#endif
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string card = dir.file("my.card");
        write_file(card, card_text);
        write_file(dir.file("moves"), "down down ] ] space [ up snap esc");
        write_file(dir.file("no-esc"), "down up");
        write_file(dir.file("same.fx"), "2403 0010\n");
        const timespec long_ago[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, card.c_str(), long_ago, 0), 0);
        const ino_t inode = inode_of(card);
        std::vector<std::string> args = {"--card", card};
        for (const std::string &arg : c.args) {
            args.push_back(arg[0] == '@' ? dir.file(arg.substr(1)) : arg);
        }
        const Ran looked = run(c.command, args);
        EXPECT_EQ(looked.status, c.status) << looked.err;
        EXPECT_EQ(read_file(card), card_text);
        struct stat after;
        ASSERT_EQ(stat(card.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, inode);
        EXPECT_EQ(after.st_mtim.tv_sec, long_ago[1].tv_sec);
    }

    // A card not there yet is made by any run that reached the chip, a show too.
    TempDir dir;
    EXPECT_EQ(fxset(dir.file("new.card"), {}).status, 0);
    EXPECT_EQ(read_file(dir.file("new.card")).rfind("# Chorus: custom, Reverb: custom", 0), 0u);
}

// FXEDIT.COM and FXSET.COM in the emulated PC leave the card fxsim leaves.
TEST(Card, FxpcLeavesTheCardFxsimLeaves) {
#ifndef FXPC_PATH
    GTEST_SKIP() << "fxpc is not built here (libunicorn-dev)";
#else
    for (const char *keys : {edit_keys, "down + + ] ] ] space esc", "c c r b t esc"}) {
        SCOPED_TRACE(keys);
        TempDir dir;
        write_file(dir.file("sim.card"), hand_written);
        write_file(dir.file("pc.card"), hand_written);
        const Ran sim = edit(dir, {FXSIM_PATH}, dir.file("sim.card"), keys);
        const Ran pc = edit(dir, {FXPC_PATH, FXEDIT_COM_PATH}, dir.file("pc.card"), keys);
        EXPECT_EQ(sim.status, 0) << sim.err;
        EXPECT_EQ(pc.status, 0) << pc.err;
        EXPECT_EQ(read_file(dir.file("pc.card")), read_file(dir.file("sim.card")));
    }
#ifdef FXSET_COM_PATH
    TempDir dir;
    write_file(dir.file("sim.card"), hand_written);
    write_file(dir.file("pc.card"), hand_written);
    const Ran sim = fxset(dir.file("sim.card"), {"--reverb", "hall2", "--bass", "+4"});
    const Ran pc = run({FXPC_PATH, FXSET_COM_PATH},
                       {"--card", dir.file("pc.card"), "--args", "/R hall2 /B +4"});
    EXPECT_EQ(sim.status, 0) << sim.err;
    EXPECT_EQ(pc.status, 0) << pc.err;
    EXPECT_EQ(pc.out, "FX Processor set: Chorus: custom, Reverb: Hall 2, EQ: bass +4 dB, "
                      "treble 0 dB\r\n");
    EXPECT_EQ(read_file(dir.file("pc.card")), read_file(dir.file("sim.card")));
#endif
#endif
}

// fxsim --fxset is FXSET's own run: its words after --fxset, its outputs and statuses.
TEST(Card, FxsetOnTheSimulatedChipHasFxsetsOutputsAndStatuses) {
    TempDir dir;
    const std::string card = dir.file("my.card");
    write_file(card, hand_written);
    const struct {
        const char *name;
        std::vector<std::string> before, after; // fxsim's words, FXSET's words
        std::string out_path;                   // "" for a file read back
        int status;
        std::string out, err; // what each must hold
    } cases[] = {
        {"show", {"--card", card}, {}, "", 0, "# Chorus: custom, Reverb: custom, EQ: custom\n", ""},
        {"a type by its number, in a switch of DOS's spelling",
         {"--card", card},
         {"/c", "3"},
         "",
         0,
         "FX Processor set: Chorus: Chorus 3, Reverb: custom, EQ: custom\n",
         ""},
        {"no chip", {"--chip", "none"}, {}, "", 1, "", "ERROR: EMU8000 not detected!"},
        {"fxsim's options are not FXSET's",
         {},
         {"--chip", "none"},
         "",
         2,
         "",
         "fxsim: --chip is fxsim's option: give it before --fxset\n"},
        {"an unknown type", {}, {"-r", "hall9"}, "", 2, "", "hall9"},
        {"standard output full",
         {"--card", card},
         {},
         "/dev/full",
         3,
         "",
         "fxsim: standard output: No space left on device\n"},
        {"help", {}, {"--help"}, "", 0, "  -r, --reverb TYPE", ""},
        {"help lists the types", {}, {"--help"}, "", 0, "  5 Hall 2\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.before;
        args.push_back("--fxset");
        args.insert(args.end(), c.after.begin(), c.after.end());
        const std::string out = c.out_path.empty() ? dir.file("out") : c.out_path;
        const int status = run_program(FXSIM_PATH, args, "/dev/null", out, dir.file("err"));
        EXPECT_EQ(status, c.status) << read_file(dir.file("err"));
        if (c.out_path.empty()) {
            EXPECT_NE(read_file(out).find(c.out), std::string::npos) << read_file(out);
        }
        EXPECT_NE(read_file(dir.file("err")).find(c.err), std::string::npos)
            << read_file(dir.file("err"));
    }
}

// A run that never reached the chip leaves the card as it was, the same file, or does
// not make it.
TEST(Card, ARunThatNeverReachedTheChipLeavesTheCardAlone) {
    const struct {
        const char *name;
        std::vector<std::string> args; // after --card FILE
        bool editor;                   // the editor's run, with --keys; else FXSET's
        int status;
    } cases[] = {
        {"no chip", {"--chip", "none"}, true, 1},
        {"an unknown option", {"--colour"}, true, 2},
        {"a key script it cannot read", {"--keys", "/nonexistent/keys"}, true, 2},
        {"FXSET without a chip", {"--chip", "none", "--fxset", "--reverb", "hall2"}, false, 1},
        {"FXSET's file missing", {"--fxset", "/nonexistent/mine.fx"}, false, 2},
        {"FXSET's file broken", {"--fxset", "@broken"}, false, 2},
        {"FXSET's unknown type", {"--fxset", "--reverb", "hall9"}, false, 2},
        {"FXSET with --keys", {"--keys", "@keys", "--fxset"}, false, 2},
    };
    for (const auto &c : cases) {
        for (const bool card_there : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (card_there ? "" : ", no card yet"));
            TempDir dir;
            const std::string card = dir.file("my.card");
            write_file(dir.file("keys"), edit_keys);
            write_file(dir.file("broken"), "2403 00100\n");
            if (card_there) {
                write_file(card, hand_written);
            }
            const ino_t inode = inode_of(card);
            std::vector<std::string> args = {"--card", card};
            if (c.editor) {
                args.insert(args.end(), {"--keys", dir.file("keys")});
            }
            for (const std::string &arg : c.args) {
                args.push_back(arg[0] == '@' ? dir.file(arg.substr(1)) : arg);
            }
            const Ran refused = run({FXSIM_PATH}, args);
            EXPECT_EQ(refused.status, c.status) << refused.err;
            EXPECT_EQ(read_file(card), card_there ? hand_written : "");
            EXPECT_EQ(inode_of(card), inode);
        }
    }
}

// A bad card is refused with the reason before the chip is touched: no transfer, no
// output file made, the card as it was. A card holds its registers always: one that
// names none is refused, not taken for a fresh card.
TEST(Card, ABadCardIsRefusedBeforeTheChipIsTouched) {
    TempDir dir;
    write_file(dir.file("broken.card"), "2403 0010\nzzzz 1\n");
    write_file(dir.file("other.fx"), "2403 0010\n");
    mkdir(dir.file("folder.card").c_str(), 0777);
    symlink(dir.file("gone").c_str(), dir.file("dangling.card").c_str());
    write_file(dir.file("empty.card"), "");
    write_file(dir.file("comments.card"), "# a fresh card\r\n\n   # nothing yet\n");
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {"a broken rule",
         {"--card", "broken.card"},
         "card file '@broken.card', line 2: a register id must be four hex digits"},
        {"a folder", {"--card", "folder.card"}, "card file '@folder.card' is not a regular file"},
        {"a link to nothing",
         {"--card", "dangling.card"},
         "card file '@dangling.card' is a symbolic link that leads to no file"},
        {"a folder that is not there",
         {"--card", "none/my.card"},
         "cannot make a file beside card file '@none/my.card' to write it back: No such file"},
        {"empty",
         {"--card", "empty.card"},
         "card file '@empty.card' holds no register: a card always holds its registers (delete "
         "the file to start a fresh card)"},
        {"comments only",
         {"--card", "comments.card"},
         "card file '@comments.card' holds no register"},
        {"with --registers",
         {"--card", "my.card", "--registers", "other.fx"},
         "--card and --registers both say what the registers start from; give one"},
        {"the trace's file",
         {"--card", "trace", "--trace", "trace"},
         "--trace and --card name the same file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string &arg : c.args) {
            args.push_back(arg[0] == '-' ? arg : dir.file(arg));
        }
        std::string said = c.said;
        if (said.find('@') != std::string::npos) {
            said.replace(said.find('@'), 1, dir.path + "/");
        }
        // The editor, FXSET's show, and FXEDIT.COM in the emulated PC.
        std::vector<std::vector<std::string>> commands = {{FXSIM_PATH}, {FXSIM_PATH}};
#ifdef FXPC_PATH
        commands.push_back({FXPC_PATH, FXEDIT_COM_PATH});
#endif
        for (size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(i == 1 ? "FXSET's show" : commands[i][0]);
            std::vector<std::string> all = args;
            if (i != 1) {
                all.insert(all.end(), {"--keys", "/dev/null", "--screen", dir.file("screen")});
            } else {
                all.push_back("--fxset");
            }
            const Ran refused = run(commands[i], all);
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_EQ(refused.out, "");
            EXPECT_NE(refused.err.find(said), std::string::npos) << refused.err;
            EXPECT_EQ(read_file(dir.file("broken.card")), "2403 0010\nzzzz 1\n");
            EXPECT_EQ(names_in(dir.path),
                      (std::set<std::string>{"broken.card", "other.fx", "folder.card",
                                             "dangling.card", "empty.card", "comments.card"}))
                << "no file made";
        }
    }
}

// The write-back replaces the file whole: a link leads to the file written, whose mode
// stays; a failed write (a file size limit, as a full disk) is a failed run, told, with
// the old card intact and no temporary file left.
TEST(Card, TheWriteBackReplacesTheFileWholeOrNotAtAll) {
    TempDir dir;
    write_file(dir.file("kept.card"), hand_written);
    chmod(dir.file("kept.card").c_str(), 0640);
    symlink("kept.card", dir.file("my.card").c_str());
    const Ran edited = edit(dir, {FXSIM_PATH}, dir.file("my.card"), edit_keys);
    EXPECT_EQ(edited.status, 0) << edited.err;
    struct stat link, kept;
    ASSERT_EQ(lstat(dir.file("my.card").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
    ASSERT_EQ(stat(dir.file("kept.card").c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0640u);
    const std::string edited_card = read_file(dir.file("kept.card"));
    EXPECT_NE(edited_card.find("\n340c 001f\n"), std::string::npos) << edited_card;

    if (access("/usr/bin/prlimit", X_OK) != 0) {
        GTEST_SKIP() << "no prlimit (util-linux) to limit the file size";
    }
    // The card's text is about 530 bytes; 200 leave room for the message on stderr.
    for (const bool editor : {true, false}) {
        SCOPED_TRACE(editor ? "the editor" : "FXSET");
        std::vector<std::string> args = {"--fsize=200", "--", FXSIM_PATH, "--card",
                                         dir.file("my.card")};
        if (editor) {
            write_file(dir.file("keys"), "down + esc");
            args.insert(args.end(), {"--keys", dir.file("keys")});
        } else {
            args.insert(args.end(), {"--fxset", "--reverb", "hall2"});
        }
        const Ran failed = run({"/usr/bin/prlimit"}, args);
        EXPECT_EQ(failed.status, 4) << failed.err;
        EXPECT_EQ(failed.err, "fxsim: cannot write back card file '" + dir.file("my.card") +
                                  "': File too large; it is left as it was\n");
        EXPECT_EQ(read_file(dir.file("kept.card")), edited_card);
        EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"keys", "kept.card", "my.card"}));
    }
}

// A read-only card is refused at the start by every run that may write it back, rather
// than replaced without a word or lost at the end; root too, when its mode lets no one
// write it. A show of it is taken.
TEST(Card, AReadOnlyCardIsRefusedAtTheStart) {
    TempDir dir;
    const std::string card = dir.file("my.card");
    write_file(card, hand_written);
    chmod(card.c_str(), 0444);
    const bool root = geteuid() == 0;
    expect_refused(geteuid(), getegid(), dir, card, dir.file("trace"),
                   root ? "its mode (0444) lets no one write it"
                        : "its mode (0444) does not let you write it");
}

// Another user, who could not replace the card keeping its owner: refused at the start
// with the reason. Their own card in their own directory is written back.
TEST(Card, ACardAnotherUserCouldNotReplaceIsRefusedAtTheStart) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "runs as another user: needs root";
    }
    TempDir dir;
    chmod(dir.path.c_str(), 0755);
    const auto folder = [&](const char *name, mode_t mode, uid_t owner) {
        mkdir(dir.file(name).c_str(), mode);
        chmod(dir.file(name).c_str(), mode);
        EXPECT_EQ(chown(dir.file(name).c_str(), owner, owner == 0 ? 0 : OTHER_GROUP), 0);
    };
    folder("theirs", 0755, OTHER_USER);
    folder("sticky", 01777, 0);
    folder("shared", 0777, 0);
    const auto card = [&](const std::string &name, mode_t mode, uid_t owner, gid_t group) {
        write_file(dir.file(name), hand_written);
        chmod(dir.file(name).c_str(), mode);
        EXPECT_EQ(chown(dir.file(name).c_str(), owner, group), 0);
        return dir.file(name);
    };
    const std::string trace = dir.file("theirs/trace");
    const struct {
        const char *name;
        std::string card;
        std::string reason;
    } cases[] = {
        {"read-only", card("theirs/read-only.card", 0444, OTHER_USER, OTHER_GROUP),
         "its mode (0444) does not let you write it"},
        {"in a sticky directory", card("sticky/root.card", 0666, 0, 0),
         "it is in a sticky directory, and neither it nor the directory is yours"},
        {"another user's", card("shared/root.card", 0666, 0, 0),
         "it belongs to another user (uid 0), and the file written in its place would be yours"},
        {"a group not theirs", card("theirs/group.card", 0664, OTHER_USER, 0),
         "its group (gid 0) is not one of yours, and the file written in its place could not "
         "keep it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused(OTHER_USER, OTHER_GROUP, dir, c.card, trace, c.reason);
    }

    const std::string own = card("theirs/own.card", 0640, OTHER_USER, OTHER_GROUP);
    const Ran edited =
        run_as(OTHER_USER, OTHER_GROUP, {FXSIM_PATH}, {"--card", own, "--keys", dir.file("keys")});
    EXPECT_EQ(edited.status, 0) << edited.err;
    EXPECT_NE(read_file(own).find("\n340c 001f\n"), std::string::npos) << read_file(own);
}

// A run as root (under sudo, say) on a user's card leaves it theirs: owner, group and
// mode kept through the write-back.
TEST(Card, TheOwnerStaysThroughARootRun) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "gives the card to another user: needs root";
    }
    for (const WritingRun &writing : writing_runs()) {
        SCOPED_TRACE(writing.name);
        TempDir dir;
        const std::string card = dir.file("my.card");
        write_file(card, hand_written);
        write_run_files(dir);
        ASSERT_EQ(chown(card.c_str(), OTHER_USER, OTHER_GROUP), 0);
        ASSERT_EQ(chmod(card.c_str(), 0600), 0);
        const Ran ran = run(writing.command, writing_args(writing, dir, card, dir.file("trace")));
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(read_file(card) != hand_written, writing.changes) << read_file(card);
        struct stat status;
        ASSERT_EQ(stat(card.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, OTHER_USER);
        EXPECT_EQ(status.st_gid, OTHER_GROUP);
        EXPECT_EQ(status.st_mode & 07777, 0600u);
    }
}

} // namespace
