// Bad input is refused with the reason, exit status 2, before the chip is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "fxsim_runner.h"
#include "test_files.h"

namespace {

// One refused command line. Script cases give the message from "/keys'" on, because the directory
// before it belongs to the run's own scratch files; the match is a substring search, so the rest
// of the wording stays free.
struct Refusal {
    const char *name;
    std::vector<std::string> args;
    std::string keys;
    std::string named; // what the one line on standard error must mention
};

TEST(Options, BadInputIsRefusedBeforeAnyTransfer) {
    const Refusal cases[] = {
        {"unknown option", {"--colour"}, "esc", "'--colour'"},
        {"positional argument", {"extra"}, "esc", "'extra'"},
        {"base off the list", {"--chip", "0x600"}, "esc", "'0x600'"},
        {"base with a bad layout", {"--chip", "0x620:tiny"}, "esc", "'0x620:tiny'"},
        {"chip without a value", {"--chip"}, "esc", "option --chip needs a value"},
        {"colour not hex", {"--normal-color", "zz"}, "esc", "'zz'"},
        {"colour too wide", {"--normal-color", "1e7"}, "esc", "'1e7'"},
        {"flag with a value", {"--ptr-stuck=yes"}, "esc", "--ptr-stuck"},
        {"unknown key name", {}, "down\nenter\nf2\n", "/keys', line 3: cannot read token 'f2'"},
        {"code too wide", {}, "0x1ff esc", "/keys', line 1: cannot read token '0x1ff'"},
        {"code without digits", {}, "0x esc", "/keys', line 1: cannot read token '0x'"},
        {"unclosed quote",
         {},
         "# typed\n\"1f esc\n",
         "/keys', line 2: cannot read token '\"1f esc' (a quoted token needs its closing quote)"},
        {"text after the closing quote",
         {},
         "\"1f\"x esc\n",
         "/keys', line 1: cannot read token '\"1f\"x' (text after the closing quote)"},
    };
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const FxsimResult run = run_fxsim(refusal.keys, refusal.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(refusal.named), std::string::npos) << run.err;
        // The first line break must also be the last character, which allows exactly one line.
        // Empty text would pass this check, since npos equals size() - 1 wrapped around; the
        // search for named just above is what fails then.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_FALSE(run.trace_created) << "the trace is opened only after every check";
    }
}

// ---- The number rule -------------------------------------------------------------------

struct Spelling {
    // Two runs of the same program, the second written in the plain spelling. The expected result
    // is never written out here: it is whatever the second run does.
    const char *name;
    std::vector<std::string> args;
    std::string keys;
    std::vector<std::string> same_as_args; // the run it must equal, transfer for transfer
    std::string same_as_keys;
};

// Numbers are hexadecimal, 0x or 0X optional on the command line and needed in a script,
// leading zeros allowed: every spelling of a value makes the same run.
TEST(Options, EverySpellingOfANumberIsTheSameNumber) {
    // The key-code cases also show what the names stand for: down is the two codes 0x00 0x50, + is
    // 0x2b, enter 0x0d and esc 0x1b. The colour cases take a snap, because a colour shows up in
    // the attributes of the screen and not in the text. The script ends each run with esc, which
    // is why status 0 is expected.
    const Spelling cases[] = {
        {"base without 0x", {"--chip", "620"}, "down esc", {"--chip", "0x620"}, "down esc"},
        {"base with 0X", {"--chip", "0X640"}, "down esc", {"--chip", "0x640"}, "down esc"},
        {"base with a leading zero", {"--chip", "0x0660"}, "esc", {"--chip", "0x660"}, "esc"},
        {"base 0X0 compact",
         {"--chip", "0X0680:compact"},
         "esc",
         {"--chip", "0x680:compact"},
         "esc"},
        {"base zeros, no prefix", {"--chip", "000640"}, "esc", {"--chip", "0x640"}, "esc"},
        {"colour of one digit",
         {"--normal-color", "7"},
         "snap esc",
         {"--normal-color", "07"},
         "snap esc"},
        {"colour with 0x",
         {"--normal-color", "0x1e"},
         "snap esc",
         {"--normal-color", "1e"},
         "snap esc"},
        {"colour upper case",
         {"--normal-color", "0X1E"},
         "snap esc",
         {"--normal-color", "1e"},
         "snap esc"},
        {"colour leading zeros",
         {"--normal-color", "001e"},
         "snap esc",
         {"--normal-color", "1e"},
         "snap esc"},
        {"key code with 0X", {}, "down 0X2b 0X1b", {}, "down + esc"},
        {"key code upper digits", {}, "0x00 0x50 0x2B 0x1B", {}, "down + esc"},
        {"key code of one digit", {}, "0xd enter 0x1b", {}, "enter enter esc"},
        {"key code leading zeros", {}, "0x01b", {}, "esc"},
        {"key code many zeros", {}, "0X000000001b", {}, "esc"},
    };
    for (const Spelling &spelling : cases) {
        SCOPED_TRACE(spelling.name);
        const FxsimResult run = run_fxsim(spelling.keys, spelling.args);
        const FxsimResult same = run_fxsim(spelling.same_as_keys, spelling.same_as_args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The transfers are compared as text, so a failure prints readable lines such as "out 0e22
        // 0069" in place of raw structs.
        EXPECT_EQ(format_transfers(run.trace), format_transfers(same.trace));
        EXPECT_EQ(run.final.text, same.final.text);
        EXPECT_EQ(run.final.attrs, same.final.attrs);
        // ASSERT and not EXPECT: the loop below indexes both lists by the length of the first, so
        // a shorter second list would be read past its end.
        ASSERT_EQ(run.snapshots.size(), same.snapshots.size());
        for (size_t i = 0; i < run.snapshots.size(); ++i) {
            EXPECT_EQ(run.snapshots[i].attrs, same.snapshots[i].attrs);
        }
    }
}

TEST(Options, NumbersOutsideTheRuleAreRefusedSayingIt) {
    // A sign and a leading blank are what strtoul would skip over, so '+620' and ' 0x620' fail
    // only if the digits are checked separately. "--normal-color=" gives a value that is present
    // but empty, quoted as ''. In a script 1b is refused for its missing prefix although the same
    // digits would do as a colour, and 0x0100 is refused for its value, 256, not for its leading
    // zero.
    const Refusal cases[] = {
        {"base of a prefix alone", {"--chip", "0x"}, "esc", "'0x'"},
        {"base with a bad digit", {"--chip", "0x62g"}, "esc", "'0x62g'"},
        {"base beyond the digits", {"--chip", "0x6200"}, "esc", "'0x6200'"},
        {"base with a sign", {"--chip", "+620"}, "esc", "'+620'"},
        {"base with blanks", {"--chip", " 0x620"}, "esc", "' 0x620'"},
        {"colour above ff", {"--normal-color", "0x100"}, "esc", "'0x100'"},
        {"colour of a prefix alone", {"--normal-color", "0X"}, "esc", "'0X'"},
        {"colour of a double prefix", {"--normal-color", "0x0x7"}, "esc", "'0x0x7'"},
        {"colour empty", {"--normal-color="}, "esc", "''"},
        {"code without its prefix", {}, "1b", "/keys', line 1: cannot read token '1b'"},
        {"code above ff", {}, "0x0100", "line 1: cannot read token '0x0100'"},
        {"code of a bad digit", {}, "esc\n0X1g", "line 2: cannot read token '0X1g'"},
    };
    for (const Refusal &refusal : cases) {
        SCOPED_TRACE(refusal.name);
        const FxsimResult run = run_fxsim(refusal.keys, refusal.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(refusal.named), std::string::npos) << run.err;
        EXPECT_FALSE(run.trace_created);
    }
    // The options' messages say the rule they hold to.
    EXPECT_NE(run_fxsim("esc", {"--normal-color", "zz"})
                  .err.find("--normal-color must be a hexadecimal number 00 to ff"),
              std::string::npos);
    EXPECT_NE(run_fxsim("esc", {"--chip", "zz"}).err.find("(hexadecimal)"), std::string::npos);
}

// run_command is used here because run_fxsim would add --keys itself, and its absence is the case
// under test. The trace path is given by hand for the same reason, so that the last check can show
// the file was not made.
TEST(Options, NormalColorWithoutKeysIsRefused) {
    TempDir dir("fxedit-options");
    const std::string trace = dir.path + "/trace";
    const FxsimResult run = run_command({FXSIM_PATH}, {"--normal-color", "1e", "--trace", trace});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "fxsim: --normal-color sets the headless screen's colour; it needs --keys\n");
    EXPECT_FALSE(std::ifstream(trace).is_open());
}

// ---- What a message shows of a token ---------------------------------------------------

// One line that a terminal shows as it is: no C0 or C1 control, no DEL, before the line
// break at the end.
bool one_printable_line(const std::string &text) {
    if (text.empty() || text.back() != '\n') {
        return false;
    }
    // The loop stops one short of the end, so the closing line break is not tested and i + 1 is a
    // valid index. Any earlier line break is below 0x20 and fails. C1 controls are looked for in
    // their UTF-8 form, C2 80 to C2 9F: c2 9b is rejected while the é of "café", c3 a9, passes.
    // The casts matter where char is signed, as bytes from 0x80 up would otherwise compare below
    // 0x20.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = static_cast<unsigned char>(text[i + 1]);
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F)) {
            return false;
        }
    }
    return true;
}

struct Shown {
    const char *name;
    std::vector<std::string> args; // "@keys": the key script below, written to a file
    std::string keys;
    std::string shown; // what the message must quote
};

TEST(Options, MessagesEscapeControlBytesAndShortenLongTokens) {
    const std::string longest(5000, 'a');
    // What a message keeps of a long token is its first 40 characters and then three dots. An
    // opening quote in a script token counts among the 40, so the unclosed-quote case expects the
    // quote and 39 letters.
    const std::string forty_and_more = "'" + std::string(40, 'a') + "...'";
    // A backslash is doubled so that a token typed as a\x1b, shown as a\\x1b, cannot be confused
    // with one holding the real escape byte, shown as \x1b. Bytes that form valid UTF-8 text stay
    // as they are; a lone ff is not valid and is written as \xff.
    const Shown cases[] = {
        {"title sequence in an option", {"--\x1b]2;owned\x07"}, "", "'--\\x1b]2;owned\\x07'"},
        {"clear screen in a value", {"--chip", "\x1b[2J"}, "", "'\\x1b[2J'"},
        {"line break in a value", {"--normal-color", "1\n2"}, "", "'1\\x0a2'"},
        {"DEL and C1 CSI", {"--chip", "a\x7f\xc2\x9b"}, "", "'a\\x7f\\xc2\\x9b'"},
        {"a lone high byte", {"--chip", "\xff"}, "", "'\\xff'"},
        {"backslash", {"--chip", "a\\x1b"}, "", "'a\\\\x1b'"},
        {"UTF-8 text kept", {"--chip", "caf\xc3\xa9"}, "", "'caf\xc3\xa9'"},
        {"long option value", {"--chip", longest}, "", forty_and_more},
        {"long unknown option", {longest}, "", forty_and_more},
        {"escape in a script token", {"--keys", "@"}, "down \x1b[2J", "'\\x1b[2J'"},
        {"long script token",
         {"--keys", "@"},
         "esc\n" + longest,
         "line 2: cannot read token " + forty_and_more},
        {"long unclosed quote",
         {"--keys", "@"},
         "\"" + longest,
         "'\"" + std::string(39, 'a') + "...'"},
        {"escape in a file name",
         {"--keys", "/nonexistent/\x1b[2J"},
         "",
         "'/nonexistent/\\x1b[2J'"},
    };
    for (const Tool &tool : tools_with_fxsim_options()) {
        for (const Shown &shown : cases) {
            SCOPED_TRACE(tool.name + ": " + shown.name);
            TempDir dir("fxedit-options");
            write_file(dir.path + "/keys", shown.keys);
            std::vector<std::string> args;
            for (const std::string &arg : shown.args) {
                // Only an argument that is exactly "@" becomes the script's path;
                // "/nonexistent/..." and the rest go through unchanged. The script file is written
                // for each case, even where no argument names it.
                args.push_back(arg == "@" ? dir.path + "/keys" : arg);
            }
            const FxsimResult run = run_command(tool.command, args);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(one_printable_line(run.err)) << run.err;
            EXPECT_NE(run.err.find(shown.shown), std::string::npos) << run.err;
            // With tokens of 5000 letters among the cases, this bound shows that the long text is
            // not repeated anywhere else in the message. It counts the scratch directory's path
            // too, where the message names the script.
            EXPECT_LT(run.err.size(), 300u) << run.err;
        }
    }
}

// ---- The files of a run ----------------------------------------------------------------

std::string error_text(int error) {
    return std::strerror(error);
}

// A refusal: status 2, one line naming what, and the files named kept as they were.
void expect_refused(const FxsimResult &run, const std::string &named) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
}

// A scratch directory with a key script, two files that hold something, a directory and
// a plain file to name things under.
struct RunFiles {
    // dir must stay the first member: members are initialised in the order they are declared, and
    // the paths below are built from dir.path.
    TempDir dir{"fxedit-files"};
    std::string keys = dir.path + "/keys", kept = dir.path + "/kept", other = dir.path + "/other",
                sub = dir.path + "/sub", plain = dir.path + "/plain", fresh = dir.path + "/new";
    // fresh is only a name and gets no file here, so its existence after a refused run means that
    // run created it.
    RunFiles() {
        write_file(keys, "esc\n");
        write_file(kept, "kept\n");
        write_file(other, "other\n");
        write_file(plain, "plain\n");
        mkdir(sub.c_str(), 0700);
    }
    // The names a case uses: @keys, @kept, @other, @sub, @plain, @new, @dir (the
    // directory); @sub/... and the rest as they are.
    std::string path(const std::string &arg) const {
        if (arg.empty() || arg[0] != '@') {
            return arg;
        }
        // For "@sub/none/screen" the slash is at 4, so name is the 3 characters "sub" and rest is
        // "/none/screen", giving <dir>/sub/none/screen. Without a slash the count is npos, which
        // takes everything after the @. "dir" alone maps to the directory itself.
        const size_t slash = arg.find('/');
        const std::string name = arg.substr(1, slash == std::string::npos ? slash : slash - 1);
        const std::string rest = slash == std::string::npos ? "" : arg.substr(slash);
        return (name == "dir" ? dir.path : dir.path + "/" + name) + rest;
    }
    std::vector<std::string> paths(const std::vector<std::string> &args) const {
        std::vector<std::string> all;
        for (const std::string &arg : args) {
            all.push_back(path(arg));
        }
        return all;
    }
    // Contents are compared, not just existence, because opening an output for writing may empty a
    // file and leave it in place.
    void expect_kept() const {
        EXPECT_EQ(read_file(keys), "esc\n");
        EXPECT_EQ(read_file(kept), "kept\n");
        EXPECT_EQ(read_file(other), "other\n");
        EXPECT_FALSE(std::ifstream(fresh).is_open()) << "a refused run made " << fresh;
    }
};

struct FileRefusal {
    const char *name;
    std::vector<std::string> args;
    std::string named; // @-names replaced as in the arguments; %ENOENT and the like: strerror
    std::string stdin_path = "/dev/null";
};

// Turns a case's pattern into the text the program should print for this set of files. The reason
// comes from strerror, so the expectation follows the host's wording. No error name begins
// another, so the order of the table does not matter; the first occurrence of each is replaced.
std::string expected_text(const RunFiles &files, std::string text) {
    const struct {
        const char *name;
        int error;
    } errors[] = {{"%ENOENT", ENOENT}, {"%EISDIR", EISDIR}, {"%ENOTDIR", ENOTDIR}};
    for (const auto &error : errors) {
        const size_t at = text.find(error.name);
        if (at != std::string::npos) {
            text.replace(at, std::strlen(error.name), error_text(error.error));
        }
    }
    // A name runs over letters, digits, slashes and dots, so in "'@sub/none': " it ends at the
    // closing quote. After a replacement the search goes on behind the inserted path; an @ inside
    // the scratch directory's own name is therefore not expanded a second time.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                     text[end] == '/' || text[end] == '.')) {
            ++end;
        }
        const std::string path = files.path(text.substr(at, end - at));
        text.replace(at, end - at, path);
        at += path.size() - 1;
    }
    return text;
}

void expect_file_refusals(const std::vector<FileRefusal> &cases) {
    for (const Tool &tool : tools_with_fxsim_options()) {
        for (const FileRefusal &refusal : cases) {
            SCOPED_TRACE(tool.name + ": " + refusal.name);
            // Each pairing of tool and case gets its own files, so a run that damages one cannot
            // spoil the next case.
            RunFiles files;
            Started started;
            started.stdin_path = files.path(refusal.stdin_path);
            const FxsimResult run = run_command(tool.command, files.paths(refusal.args), started);
            expect_refused(run, expected_text(files, refusal.named));
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with the tool's name.
            EXPECT_EQ(run.err.rfind(tool.name + ": ", 0), 0u) << run.err;
            files.expect_kept();
        }
    }
}

// Every file that cannot be opened or read is named with the reason.
TEST(Files, UnreadableOrUnwritableFilesAreRefusedWithTheReason) {
    // A directory can be opened for reading and fails only at the read, hence "cannot read" for
    // the key script; opening it for writing fails at once, hence "cannot open" for the trace. The
    // last case feeds the script through standard input, so that the key script is good and the
    // trace path is the only thing to refuse.
    expect_file_refusals({
        {"keys a directory", {"--keys", "@dir"}, "cannot read key script '@dir': %EISDIR"},
        {"keys missing", {"--keys", "@sub/none"}, "cannot open key script '@sub/none': %ENOENT"},
        {"keys in no directory",
         {"--keys", "/nonexistent/keys"},
         "cannot open key script '/nonexistent/keys': %ENOENT"},
        {"keys under a plain file",
         {"--keys", "@plain/keys"},
         "cannot open key script '@plain/keys': %ENOTDIR"},
        {"trace a directory",
         {"--keys", "@keys", "--trace", "@sub"},
         "cannot open trace file '@sub' for writing: %EISDIR"},
        {"screen in no directory",
         {"--keys", "@keys", "--screen", "@sub/none/screen"},
         "cannot open screen file '@sub/none/screen' for writing: %ENOENT"},
        {"trace in no directory, keys from standard input",
         {"--keys", "-", "--trace", "/nonexistent/trace"},
         "cannot open trace file '/nonexistent/trace' for writing: %ENOENT",
         "@keys"},
    });
}

// A run that is refused leaves every file as it was: the outputs are opened only after
// every other check, and one that cannot be opened undoes the others.
TEST(Files, ARefusedRunLeavesEveryFileAsItWas) {
    // The outputs stand before the bad option or script on the command line, so a program that
    // opened files as it met them would already have emptied @kept or made @new. In the last three
    // cases one output can be opened and the other cannot: @kept must keep its text, and @new must
    // be gone again.
    expect_file_refusals({
        {"bad option after the outputs",
         {"--trace", "@kept", "--screen", "@new", "--keys", "@keys", "--bogus"},
         "'--bogus'"},
        {"bad key script after the outputs",
         {"--trace", "@kept", "--screen", "@new", "--keys", "@other"},
         "cannot read token 'other'"},
        {"screen cannot be opened",
         {"--keys", "@keys", "--trace", "@kept", "--screen", "@sub/none/screen"},
         "cannot open screen file"},
        {"screen cannot be opened, trace new",
         {"--keys", "@keys", "--trace", "@new", "--screen", "@sub"},
         "cannot open screen file"},
        {"trace cannot be opened",
         {"--keys", "@keys", "--screen", "@kept", "--trace", "@sub"},
         "cannot open trace file"},
    });
}

TEST(Files, TwoOptionsNamingOneFileAreRefused) {
    // These links live in a RunFiles of their own because expect_file_refusals makes its files
    // afresh for each case and could not name them.
    RunFiles links;
    symlink(links.keys.c_str(), (links.dir.path + "/to-keys").c_str());
    link(links.kept.c_str(), (links.dir.path + "/also-kept").c_str());
    // Sameness is a matter of the file and not of its spelling. "@new" and "@sub/../new" name one
    // file that does not exist yet, so there is no inode to compare and the paths have to be
    // resolved. With "--keys -" the file behind standard input counts as the key script, even when
    // an output reaches it as /dev/stdin.
    expect_file_refusals({
        {"keys and trace", {"--keys", "@keys", "--trace", "@keys"}, "--keys and --trace"},
        {"keys and screen", {"--keys", "@keys", "--screen", "@keys"}, "--keys and --screen"},
        {"trace and screen",
         {"--keys", "@keys", "--trace", "@kept", "--screen", "@kept"},
         "--trace and --screen name the same file, '@kept'"},
        {"trace and screen, not there yet",
         {"--keys", "@keys", "--trace", "@new", "--screen", "@sub/../new"},
         "--trace and --screen"},
        {"keys from standard input and trace",
         {"--keys", "-", "--trace", "@kept"},
         "--keys and --trace name the same file, '@kept'",
         "@kept"},
        {"screen as /dev/stdin",
         {"--keys", "-", "--screen", "/dev/stdin"},
         "--keys and --screen",
         "@kept"},
    });
    // Through a symbolic and a hard link, made in a directory of their own.
    for (const Tool &tool : tools_with_fxsim_options()) {
        SCOPED_TRACE(tool.name);
        const FxsimResult symbolic = run_command(
            tool.command, {"--keys", links.keys, "--trace", links.dir.path + "/to-keys"});
        expect_refused(symbolic, "--keys and --trace");
        // A hard link is a second directory entry for the same inode, so resolving the paths still
        // leaves two different names; only comparing the files themselves finds it.
        const FxsimResult hard =
            run_command(tool.command, {"--keys", links.keys, "--trace", links.kept, "--screen",
                                       links.dir.path + "/also-kept"});
        expect_refused(hard, "--trace and --screen");
        links.expect_kept();
    }
}

TEST(Files, DevicesMayBeNamedTwice) {
    // /dev/null holds nothing that two writers could overwrite for each other, so the refusal of a
    // shared name stops short of it: the run goes through with status 0 and no message.
    for (const Tool &tool : tools_with_fxsim_options()) {
        SCOPED_TRACE(tool.name);
        RunFiles files;
        const FxsimResult run = run_command(
            tool.command, {"--keys", files.keys, "--trace", "/dev/null", "--screen", "/dev/null"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
}

#ifdef FXPC_PATH
// The run is given a copy of the program, so the built FXEDIT.COM stays whole even if the refusal
// fails. The bytes are compared through EXPECT_TRUE because EXPECT_EQ would print the whole binary
// on a mismatch.
TEST(Files, FxpcRefusesItsProgramAsAnOutput) {
    RunFiles files;
    const std::string program = files.dir.path + "/FXEDIT.COM";
    const std::string bytes = read_file(FXEDIT_COM_PATH);
    write_file(program, bytes);
    for (const char *option : {"--trace", "--screen"}) {
        SCOPED_TRACE(option);
        const FxsimResult run =
            run_command({FXPC_PATH, program}, {"--keys", files.keys, option, program});
        expect_refused(run, std::string("the program and ") + option);
        EXPECT_TRUE(read_file(program) == bytes);
    }
}
#endif

// A key script is read up to 1 MiB and no further: beyond that, refused with one line,
// however much more there is.
TEST(Files, AKeyScriptBeyondOneMebibyteIsRefused) {
    const size_t limit = 1 << 20;
    RunFiles files;
    const std::string ending = "\nesc\n";
    // One # and 1048570 dots make a comment line; the 5 bytes of ending bring the file to exactly
    // 1048576, the limit, and the larger file has one dot more. The line break that starts ending
    // closes the comment, so esc is the only key in the script.
    const std::string padding = "#" + std::string(limit - 1 - ending.size(), '.');
    write_file(files.dir.path + "/largest", padding + ending);
    write_file(files.dir.path + "/larger", padding + "." + ending);
    for (const Tool &tool : tools_with_fxsim_options()) {
        SCOPED_TRACE(tool.name);
        const FxsimResult largest =
            run_command(tool.command, {"--keys", files.dir.path + "/largest"});
        EXPECT_EQ(largest.status, 0) << largest.err;
        const std::string said = "is larger than 1 MiB (1048576 bytes)";
        expect_refused(run_command(tool.command, {"--keys", files.dir.path + "/larger"}), said);
        // /dev/zero never reaches an end and reports no useful size, so a check of the file's size
        // beforehand would not catch it. Only a reader that stops by itself after passing the
        // limit gets to print this line.
        expect_refused(run_command(tool.command, {"--keys", "/dev/zero"}),
                       "key script '/dev/zero' " + said);
        Started endless;
        // The same endless input through descriptor 0, where the message has to name standard
        // input since there is no path to quote.
        endless.stdin_path = "/dev/zero";
        expect_refused(run_command(tool.command, {"--keys", "-"}, endless),
                       "key script '-' (standard input) " + said);
    }
}

} // namespace
