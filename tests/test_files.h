// Files for the tests that run a program: whole-file reads and writes, and a scratch
// directory removed with everything in it when the test is done.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// The whole file, or "" when it cannot be read.
std::string read_file(const std::string &path);
// Throws std::runtime_error when the file cannot be written.
void write_file(const std::string &path, const std::string &bytes);

struct TempDir {
    std::string path;
    // prefix: the start of the directory's name under /tmp.
    explicit TempDir(const char *prefix = "fxedit-test");
    ~TempDir();
    std::string file(const std::string &name) const { return path + "/" + name; }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// Runs program with args, standard input from the file in, output and error to the files
// out and err, the descriptors in closed closed instead; returns the exit status, or
// 128 + the signal that ended it.
int run_program(std::string program, const std::vector<std::string> &args, const std::string &in,
                const std::string &out, const std::string &err,
                const std::vector<int> &closed = {});

// The child's exit status, or 128 + the signal that ended it; -1, with the child killed,
// when it has not ended within the time given.
int wait_for(pid_t pid, std::chrono::seconds patience);
