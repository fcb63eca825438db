// The simulated card (--card): its registers kept from one run to the next, in fxsim's
// editor, in FXSET's run on it (--fxset) and in FXEDIT.COM and FXSET.COM through fxpc;
// what leaves the file alone; and how a bad card or a failed write-back is told.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// A run that reached the chip writes the card back however it ended, as the card keeps
// what was stored until power-off; the rest of the registers start from power-up.
TEST(Card, EveryRunThatReachedTheChipWritesTheCardBack) {
    const struct {
        const char *name;
        std::string keys;
        int status;
        const char *holds; // a line the card holds afterwards
    } cases[] = {
        {"ESC", edit_keys, 0, "\n340c 001f\n"},
        {"the key script ended before ESC", "down enter \"1f\" enter", 3, "\n340c 001f\n"},
        {"no key changed a value", "esc", 0, "\n2403 0010\n"},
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
        EXPECT_EQ(fxset(card, {}).out, text) << "the card is in FXSET's show format";
        EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"keys", "my.card"}))
            << "no temporary file is left";
    }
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
// output file made, the card as it was.
TEST(Card, ABadCardIsRefusedBeforeTheChipIsTouched) {
    TempDir dir;
    write_file(dir.file("broken.card"), "2403 0010\nzzzz 1\n");
    write_file(dir.file("other.fx"), "2403 0010\n");
    mkdir(dir.file("folder.card").c_str(), 0777);
    symlink(dir.file("gone").c_str(), dir.file("dangling.card").c_str());
    const struct {
        const char *name;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {"a broken rule",
         {"--card", "broken.card"},
         "card file '@broken.card' line 2: a register id must be four hex digits"},
        {"a folder", {"--card", "folder.card"}, "card file '@folder.card' is not a regular file"},
        {"a link to nothing",
         {"--card", "dangling.card"},
         "card file '@dangling.card' is a symbolic link that leads to no file"},
        {"a folder that is not there",
         {"--card", "none/my.card"},
         "cannot make a file beside card file '@none/my.card' to write it back: No such file"},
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
        for (const bool editor : {true, false}) {
            std::vector<std::string> all = args;
            if (editor) {
                all.insert(all.end(), {"--keys", "/dev/null", "--screen", dir.file("screen")});
            } else {
                all.push_back("--fxset");
            }
            const Ran refused = run({FXSIM_PATH}, all);
            EXPECT_EQ(refused.status, 2) << refused.err;
            EXPECT_EQ(refused.out, "");
            EXPECT_NE(refused.err.find(said), std::string::npos) << refused.err;
            EXPECT_EQ(read_file(dir.file("broken.card")), "2403 0010\nzzzz 1\n");
            EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"broken.card", "other.fx",
                                                                 "folder.card", "dangling.card"}))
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

} // namespace
