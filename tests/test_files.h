// Files for the tests that run a program: whole-file reads and writes, and a scratch
// directory removed with everything in it when the test is done.
#pragma once
#include <string>

// The whole file, or "" when it cannot be read.
std::string read_file(const std::string &path);
// Throws std::runtime_error when the file cannot be written.
void write_file(const std::string &path, const std::string &bytes);

struct TempDir {
    std::string path;
    // prefix: the start of the directory's name under /tmp.
    explicit TempDir(const char *prefix = "fxedit-test");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};
