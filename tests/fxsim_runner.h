// Runs the fxsim executable headless and reads back what it left: exit status,
// standard output and error, the transfer trace and the screen snapshots.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "shared/headless/snapshot.h"

// A snapshot as the kit reads it, with the tests' views of its cells.
struct Snapshot : ScreenSnapshot {
    // Row and column from 1, as on the screen.
    std::string row(int y) const { return text.at(static_cast<size_t>(y - 1)); }
    // The characters of columns x .. x + length - 1 of row y, blanks where cut.
    std::string cells(int x, int y, int length) const;
    int attr(int x, int y) const;
};

struct TraceLine {
    enum Kind { OUT, IN, KEY } kind;
    uint16_t port = 0;
    uint16_t value = 0; // the key code for Key lines
};

struct FxsimResult {
    int status = -1;
    std::string out, err;
    bool trace_created = false; // the run opened its trace file
    std::vector<TraceLine> trace;
    std::vector<Snapshot> snapshots; // at each snap
    Snapshot final;

    // The port transfers between the n-th and the (n+1)-th key line (n = 0: before the first key).
    std::vector<TraceLine> before_key(size_t n) const;
    std::vector<TraceLine> after_last_key() const;
};

// What the simulated chip's identification words read as: detection passes at once.
const std::vector<uint16_t> SIM_IDENTIFICATION_WORDS = {0x5E0C, 0x5E0C, 0x3D58, 0x3E03};

// keys: the key script text. args: fxsim's options besides --keys, --trace and --screen,
// which come after those on the command line.
FxsimResult run_fxsim(const std::string &keys, const std::vector<std::string> &args = {});

// Runs fxsim with exactly these arguments (no files added); for refused options.
FxsimResult run_fxsim_raw(const std::vector<std::string> &args, const std::string &stdin_text = "");

// A program that reads fxsim's options: fxsim itself and, where the emulated PC is built,
// FXEDIT.COM in it.
struct Tool {
    std::string name;                 // how its messages begin: "fxsim", "fxpc"
    std::vector<std::string> command; // the program and what comes before the options
};
std::vector<Tool> tools_with_fxsim_options();

// How run_command starts the program.
struct Started {
    std::string stdin_path = "/dev/null";
    std::vector<int> closed; // of descriptors 0 to 2, those the program starts without
};

// Runs command followed by args; out and err are what reached standard output and error
// (empty for a closed one). No files are added.
FxsimResult run_command(const std::vector<std::string> &command,
                        const std::vector<std::string> &args, const Started &started = {});

// The lines of a trace file.
std::vector<TraceLine> trace_parse(const std::string &text);

std::string format_transfer(const TraceLine &line); // "out 0e22 0069", "in ...", "key 50"
std::vector<std::string> format_transfers(const std::vector<TraceLine> &lines);

// The writes of one trace slice that go to a port, in order.
std::vector<uint16_t> values_written(const std::vector<TraceLine> &lines, uint16_t port);
