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

// An output file and how its writes went.
struct OutputFile {
    const char *what = ""; // "trace", "screen": how the message names it
    std::string path;      // "" for none
    std::FILE *file = nullptr;
    int error = 0; // errno of the first write that failed
};

// Opens every output that has a path, emptying the ones that held something only when
// all are open; on a failure none is emptied and none is left created, and error says
// which file and why.
bool outputs_open(const std::vector<OutputFile *> &outputs, std::string *error);

// After writes to output: the first failure's errno kept for the message.
void output_check(OutputFile *output);

// Flushes and closes output; false, with which file failed and why in error, when a
// write to it failed at any time.
bool output_close(OutputFile *output, std::string *error);
