/*
 * Runs fxsim as a child process in a temporary directory and turns what it leaves there into an
 * FxsimResult. run_fxsim hands over a key file and collects exit status, output, trace and
 * snapshots; the raw and command variants keep only the status and the two output texts. In builds
 * that define FXPC_PATH or FXEDIT_IN_PROCESS, run_fxsim also repeats its run there and compares
 * the results with the files of the first run, so the fxsim run has to come first. The remaining
 * functions cut the parsed trace at its key lines, or put it in the text form that tests compare.
 */
#include "fxsim_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "test_files.h"
#include "transfers.h"
#ifdef FXEDIT_IN_PROCESS
#include "in_process_run.h"
#endif

namespace {

int spawn(const std::vector<std::string> &args, const std::string &in, const std::string &out,
          const std::string &err) {
    return run_program(FXSIM_PATH, args, in, out, err);
}

#ifdef FXPC_PATH
// Every a in text replaced by b.
std::string replaced(std::string text, const std::string &a, const std::string &b) {
    // The search goes on after the inserted b, not inside it. For "\n" replaced by "\r\n" the new
    // text holds "\n" again, and a search from the same place would never end. For the same reason
    // a must not be empty.
    for (size_t at = 0; (at = text.find(a, at)) != std::string::npos; at += b.size()) {
        text.replace(at, a.size(), b);
    }
    return text;
}

// The same run on FXEDIT.COM itself, in the emulated PC: its trace and screen files and
// exit status must be fxsim's byte for byte, its output fxsim's with DOS line ends, and
// its complaints fxsim's under its own name.
void expect_fxedit_com_agrees(const TempDir &dir, const std::vector<std::string> &args,
                              int fxsim_status) {
    std::vector<std::string> all = {FXEDIT_COM_PATH};
    // Words that start with a dash are options and pass as they are; the others are file names and
    // get the directory in front. The key file is the one fxsim read, while the pc. names keep
    // fxsim's own trace and screen files intact for the comparison.
    for (const char *option : {"--keys", "keys", "--trace", "pc.trace", "--screen", "pc.screen"}) {
        all.push_back(option[0] == '-' ? option : dir.path + "/" + option);
    }
    all.insert(all.end(), args.begin(), args.end());
    const int status =
        run_program(FXPC_PATH, all, "/dev/null", dir.path + "/pc.out", dir.path + "/pc.err");
    EXPECT_EQ(status, fxsim_status) << "fxpc FXEDIT.COM exit status";
    EXPECT_EQ(read_file(dir.path + "/pc.out"), replaced(read_file(dir.path + "/out"), "\n", "\r\n"))
        << "fxpc FXEDIT.COM standard output";
    // Compared inside EXPECT_TRUE, so a mismatch prints the message alone and not two whole files.
    EXPECT_TRUE(read_file(dir.path + "/pc.trace") == read_file(dir.path + "/trace"))
        << "fxpc FXEDIT.COM trace differs from fxsim's";
    EXPECT_TRUE(read_file(dir.path + "/pc.screen") == read_file(dir.path + "/screen"))
        << "fxpc FXEDIT.COM snapshots differ from fxsim's";
    // Each "fxsim" in the text is replaced, not just the one that opens a line, so messages that
    // name the program again still match.
    EXPECT_EQ(read_file(dir.path + "/pc.err"),
              replaced(read_file(dir.path + "/err"), "fxsim", "fxpc"))
        << "fxpc FXEDIT.COM standard error";
}
#endif

#ifdef FXEDIT_IN_PROCESS
// Where two texts part: the first line that differs in each, or "" when they are equal.
std::string first_difference(const std::string &a, const std::string &b) {
    std::istringstream in_a(a), in_b(b);
    std::string line_a, line_b;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
        const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
        if (!more_a && !more_b) {
            return "";
        }
        if (more_a != more_b || line_a != line_b) {
            return "line " + std::to_string(line) + ": '" + (more_a ? line_a : "(end)") +
                   "', fresh: '" + (more_b ? line_b : "(end)") + "'";
        }
    }
}

// The same run twice in this process, which has made other runs before it: each must
// leave the trace, snapshots, output and exit status the fresh fxsim process left, byte
// for byte, so that no record of the core keeps anything of an earlier run.
void expect_runs_in_one_process_agree(const TempDir &dir, const std::vector<std::string> &args,
                                      int fxsim_status) {
    std::vector<std::string> all;
    for (const char *option :
         {"--keys", "keys", "--trace", "again.trace", "--screen", "again.screen"}) {
        all.push_back(option[0] == '-' ? option : dir.path + "/" + option);
    }
    all.insert(all.end(), args.begin(), args.end());
    // Both passes are given the same again files, so each pass has to compare them before the next
    // one starts.
    for (int run = 1; run <= 2; ++run) {
        const InProcessRun again = run_in_process(all);
        if (!again.ran) {
            return; // refused before the run, as fxsim refused it
        }
        EXPECT_EQ(again.status, fxsim_status) << "run " << run << " in one process: exit status";
        EXPECT_EQ(again.out, read_file(dir.path + "/out"))
            << "run " << run << " in one process: standard output";
        EXPECT_EQ(
            first_difference(read_file(dir.path + "/again.trace"), read_file(dir.path + "/trace")),
            "")
            << "run " << run << " in one process: the trace differs from a fresh fxsim's";
        EXPECT_EQ(first_difference(read_file(dir.path + "/again.screen"),
                                   read_file(dir.path + "/screen")),
                  "")
            << "run " << run << " in one process: the snapshots differ from a fresh fxsim's";
    }
}
#endif

// Splits at white space and reads the numbers as hexadecimal: "key 1b" gives the value 0x1b and no
// port. A first word other than "key" or "out" counts as a read.
std::vector<TraceLine> parse_trace(const std::string &text) {
    std::vector<TraceLine> lines;
    std::istringstream input(text);
    std::string kind;
    while (input >> kind) {
        TraceLine line{TraceLine::KEY};
        unsigned a = 0, b = 0;
        if (kind == "key") {
            input >> std::hex >> a >> std::dec;
            line.value = static_cast<uint16_t>(a);
        } else {
            line.kind = kind == "out" ? TraceLine::OUT : TraceLine::IN;
            input >> std::hex >> a >> b >> std::dec;
            line.port = static_cast<uint16_t>(a);
            line.value = static_cast<uint16_t>(b);
        }
        lines.push_back(line);
    }
    return lines;
}

// Throws on text that can't be read as snapshots, so a broken screen file isn't mistaken for a run
// without snapshots.
std::vector<Snapshot> parse_snapshots(const std::string &text) {
    std::vector<ScreenSnapshot> read;
    std::string error;
    if (!snapshots_read(text, &read, &error)) {
        throw std::runtime_error("the screen file holds no snapshots as written: " + error);
    }
    std::vector<Snapshot> snapshots;
    for (ScreenSnapshot &shot : read) {
        snapshots.push_back({std::move(shot)});
    }
    return snapshots;
}

} // namespace

// Columns count from 1, so x = 3 with length 4 takes offsets 2 to 5. The row is first brought to
// 80 characters, which makes a short row read as blanks; a length that runs past column 80 gives a
// shorter string, and an x of 0 makes substr throw.
std::string Snapshot::cells(int x, int y, int length) const {
    std::string line = row(y);
    line.resize(80, ' ');
    return line.substr(static_cast<size_t>(x - 1), static_cast<size_t>(length));
}

int Snapshot::attr(int x, int y) const {
    return attribute(x, y);
}

// Gives the transfers between key n and the key before it, with n counted from 0, because the
// slice is emptied at each earlier key. In a trace of A, key, B, C, key, n = 0 gives A and n = 1
// gives B and C; n = 2 throws.
std::vector<TraceLine> FxsimResult::before_key(size_t n) const {
    std::vector<TraceLine> slice;
    size_t keys = 0;
    for (const TraceLine &line : trace) {
        if (line.kind == TraceLine::KEY) {
            if (keys++ == n) {
                return slice;
            }
            slice.clear();
        } else {
            slice.push_back(line);
        }
    }
    throw std::runtime_error("the trace has fewer keys than asked for");
}

// Without a key in the trace this is the whole trace; with nothing after the last key it is empty.
std::vector<TraceLine> FxsimResult::after_last_key() const {
    std::vector<TraceLine> slice;
    for (const TraceLine &line : trace) {
        if (line.kind == TraceLine::KEY) {
            slice.clear();
        } else {
            slice.push_back(line);
        }
    }
    return slice;
}

FxsimResult run_fxsim(const std::string &keys, const std::vector<std::string> &args) {
    TempDir dir("fxedit-scenario");
    const std::string keys_path = dir.path + "/keys";
    write_file(keys_path, keys);
    // The caller's options last, so that one can end the command line without its value.
    std::vector<std::string> all;
    for (const char *option : {"--keys", "keys", "--trace", "trace", "--screen", "screen"}) {
        all.push_back(option[0] == '-' ? option : dir.path + "/" + option);
    }
    all.insert(all.end(), args.begin(), args.end());
    FxsimResult result;
    result.status = spawn(all, "/dev/null", dir.path + "/out", dir.path + "/err");
#ifdef FXPC_PATH
    // A disagreement is recorded as a test failure but doesn't stop the function, so the caller
    // still gets fxsim's own result.
    expect_fxedit_com_agrees(dir, args, result.status);
#endif
#ifdef FXEDIT_IN_PROCESS
    expect_runs_in_one_process_agree(dir, args, result.status);
#endif
    result.out = read_file(dir.path + "/out");
    result.err = read_file(dir.path + "/err");
    // An empty trace list can't tell a file that was never created from one without lines, so this
    // is kept separately.
    result.trace_created = std::ifstream(dir.path + "/trace").is_open();
    result.trace = parse_trace(read_file(dir.path + "/trace"));
    result.snapshots = parse_snapshots(read_file(dir.path + "/screen"));
    // Only a last snapshot labelled "final" is taken out of the list, so that tests can count the
    // others without it. If there is none, result.final stays as constructed.
    if (!result.snapshots.empty() && result.snapshots.back().label == "final") {
        result.final = result.snapshots.back();
        result.snapshots.pop_back();
    }
    return result;
}

// Passes the arguments exactly as given, with stdin_text as standard input. It asks for no trace
// or screen file, so those fields of the result stay unset, and the run isn't repeated elsewhere.
FxsimResult run_fxsim_raw(const std::vector<std::string> &args, const std::string &stdin_text) {
    TempDir dir("fxedit-scenario");
    write_file(dir.path + "/in", stdin_text);
    FxsimResult result;
    result.status = spawn(args, dir.path + "/in", dir.path + "/out", dir.path + "/err");
    result.out = read_file(dir.path + "/out");
    result.err = read_file(dir.path + "/err");
    return result;
}

std::vector<Tool> tools_with_fxsim_options() {
    std::vector<Tool> tools = {{"fxsim", {FXSIM_PATH}}};
#ifdef FXPC_PATH
    tools.push_back({"fxpc", {FXPC_PATH, FXEDIT_COM_PATH}});
#endif
    return tools;
}

FxsimResult run_command(const std::vector<std::string> &command,
                        const std::vector<std::string> &args, const Started &started) {
    TempDir dir("fxedit-scenario");
    // The first word is the program and the rest go ahead of args, so command must hold at least
    // one word.
    std::vector<std::string> all(command.begin() + 1, command.end());
    all.insert(all.end(), args.begin(), args.end());
    FxsimResult result;
    result.status = run_program(command.front(), all, started.stdin_path, dir.path + "/out",
                                dir.path + "/err", started.closed);
    result.out = read_file(dir.path + "/out");
    result.err = read_file(dir.path + "/err");
    return result;
}

std::vector<TraceLine> trace_parse(const std::string &text) {
    return parse_trace(text);
}

// Transfers go through the same out and in helpers that tests build their expected lists with, so
// both sides compare as equal strings.
std::string format_transfer(const TraceLine &line) {
    if (line.kind == TraceLine::OUT) {
        return out(line.port, line.value);
    }
    if (line.kind == TraceLine::IN) {
        return in(line.port, line.value);
    }
    char text[16];
    // At least two digits, as in "key 1b"; a 16-bit value needs four at most, which fits the
    // buffer.
    std::snprintf(text, sizeof text, "key %02x", line.value);
    return text;
}

std::vector<std::string> format_transfers(const std::vector<TraceLine> &lines) {
    std::vector<std::string> text;
    for (const TraceLine &line : lines) {
        text.push_back(format_transfer(line));
    }
    return text;
}

// Keeps the order of the writes and any repeated values; reads of the same port are left out.
std::vector<uint16_t> values_written(const std::vector<TraceLine> &lines, uint16_t port) {
    std::vector<uint16_t> values;
    for (const TraceLine &line : lines) {
        if (line.kind == TraceLine::OUT && line.port == port) {
            values.push_back(line.value);
        }
    }
    return values;
}
