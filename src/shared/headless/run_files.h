// The files of a headless run, shared by fxsim and fxpc: the key script, read whole up
// to a limit; the trace and screen files, checked against each other and the script and
// opened only once every check has passed; and how their writes went.
#pragma once
#include <stddef.h>

#include <cstdio>
#include <string>
#include <vector>

// The largest key script read: 1 MiB.
const size_t KEY_SCRIPT_LIMIT = 1 << 20;

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// run opens takes one of them and gets what is meant for a standard stream. False when
// /dev/null cannot be opened.
bool standard_descriptors_open();

// The key script at path ("-": standard input), whole. False with the reason in error.
// key_script_name: the script as a message names it.
std::string key_script_name(const std::string &path);
bool key_script_read(const std::string &path, std::string *text, std::string *error);

// A file the run reads or writes, under the option that names it.
struct RunFile {
    const char *option; // "--keys", "--trace", ...: how the message names it
    std::string path;   // "" for none
    bool stdin_dash;    // "-" stands for standard input
};

// False, naming both options, when two of the files are one: the same device and inode
// (a terminal, /dev/null and other character devices excepted, where nothing is
// overwritten), or, for files not there yet, the same name in the same directory.
bool run_files_distinct(const std::vector<RunFile> &files, std::string *error);

// An output file and how its writes went. Its stream writes into memory and hands the
// bytes to the file with non-blocking writes, so that a pipe nobody reads never holds
// the program in a write it cannot leave; what the file has not taken yet is held.
struct OutputFile {
    const char *what = ""; // "trace", "screen": how the message names it
    std::string path;      // "" for none
    std::FILE *file = nullptr;
    int fd = -1;
    // While the run goes on, a write the file cannot take yet waits for it, with the
    // ending signals let through (a headless run, which has nothing else to do); false:
    // the bytes are held and the run goes on (the editor in a terminal keeps taking keys).
    bool run_waits = true;
    std::string held; // written to the stream; the file has taken held_taken of it
    size_t held_taken = 0;
    bool closing = false;    // the stream's last bytes only go to held
    int error = 0;           // errno of the first write that failed
    bool overflowed = false; // more than OUTPUT_HOLD_LIMIT waited: the rest was dropped
    size_t dropped = 0;      // bytes never written because a signal ended the wait for them
};

// The most an output holds while the run does not wait for it: 64 MiB, far more than a
// terminal session's trace. Past it the rest is dropped and the write counts as failed.
const size_t OUTPUT_HOLD_LIMIT = 64u << 20;

// How long a run already ended by a signal waits for a file that takes nothing before
// it drops the rest: a reader that reads gets everything, one that never reads does not
// keep the program from exiting.
const int OUTPUT_STALL_MS = 1000;

// Opens every output that has a path, emptying the ones that held something only when
// all are open; on a failure none is emptied and none is left created, and error says
// which file and why.
bool outputs_open(const std::vector<OutputFile *> &outputs, std::string *error);

// After writes to output: the first failure's errno kept for the message.
void output_check(OutputFile *output);

// Flushes output, gives the file what is held and closes it; false, with which file
// failed and why in error, when a write to it failed at any time. Until the run is
// ended by a signal it waits for the file as long as it takes, and an ending signal
// during the wait drops the rest; once ended by one, it waits only while the file
// keeps taking bytes (OUTPUT_STALL_MS at most between two), or until another signal.
// What was dropped is in output->dropped.
bool output_close(OutputFile *output, std::string *error);

// For an output whose last bytes a signal dropped: which file, and how much is missing.
std::string output_dropped_message(const OutputFile &output);
