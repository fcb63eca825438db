// DOSBox run headless on a scratch directory mounted as C:. The files a run needs are
// put into the directory, a batch file runs in DOSBox, and what it left is read back.
#pragma once
#include <string>
#include <vector>

#include "test_files.h"

// Whether a dosbox executable is on PATH.
bool dosbox_installed();

class DosboxRun {
  public:
    // Makes the scratch directory, removed with the run. machine: DOSBox's name of the
    // video adapter (vgaonly, ega, cga, tandy, pcjr, hercules).
    explicit DosboxRun(std::string machine = "vgaonly");

    DosboxRun(const DosboxRun &) = delete;
    DosboxRun &operator=(const DosboxRun &) = delete;

    // name: a DOS file name in upper case, 8.3.
    void put(const std::string &name, const std::string &bytes) const;
    void copy_in(const std::string &host_path, const std::string &name) const;
    bool has(const std::string &name) const;
    std::string get(const std::string &name) const; // empty when missing

    // Runs the batch lines in DOSBox, echo off, then leaves DOSBox. False when DOSBox
    // had to be killed after timeout_seconds; log() then says so.
    bool run(const std::vector<std::string> &lines, int timeout_seconds = 120);
    // DOSBox's own output, for failure messages.
    const std::string &log() const { return log_; }

  private:
    TempDir scratch_;
    std::string dir_;
    std::string log_;
    std::string machine_;
};

// Batch lines that write the ERRORLEVEL left by the line before them to the file name,
// as a decimal number: a chain of IF ERRORLEVEL tests (each means "at least"), from
// 255 down. tag makes the chain's labels unique within one batch file.
std::vector<std::string> batch_errorlevel_to(const std::string &name, const std::string &tag);
// The number such a chain wrote, -1 when the file holds none.
int read_errorlevel(const std::string &file);
