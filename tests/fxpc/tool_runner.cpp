/*
 * Runs the tools in a fresh temporary directory for each run, with the standard streams redirected
 * to files there, and gathers what was left into a ToolRun before returning. The fxsim and fxpc
 * entry points share run_with_files, which adds the key, trace and screen options; run_raw adds
 * none. A plain run waits in run_program, but a signalled one starts the tool itself, because it
 * needs the process id while the tool is still running.
 */
#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

// Whether the process has the signal blocked and handled, from its status in /proc.
bool holds(pid_t pid, int signal_number) {
    // When the process is gone the file does not open, the loop reads nothing and the answer is
    // false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The masks number signals from bit 0, so signal 15 is bit 14, 0x4000.
    const unsigned long long bit = 1ull << (signal_number - 1);
    bool blocked = false, caught = false;
    for (std::string line; std::getline(status, line);) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string field = line.substr(0, colon);
        if (field == "SigBlk" || field == "SigCgt") {
            // The value is hexadecimal without a prefix, hence base 16; stoull skips the tab after
            // the colon.
            const bool set = (std::stoull(line.substr(colon + 1), nullptr, 16) & bit) != 0;
            (field == "SigBlk" ? blocked : caught) = set;
        }
    }
    // Blocked means a signal sent now stays pending; caught means a handler, not the default
    // action, gets it once unblocked. Sending it before both hold could end the tool too early.
    return blocked && caught;
}

// Runs tool as run_program does, and sends it signal_number once it holds that signal.
void run_signalled(const std::string &tool, const std::vector<std::string> &args,
                   const TempDir &dir, int signal_number, ToolRun *run) {
    // argv takes pointers to writable text, so the arguments are copied; copies must not change
    // size while argv points into it.
    std::vector<std::string> copies = args;
    std::vector<char *> argv = {const_cast<char *>(tool.c_str())};
    for (std::string &arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, dir.file("in").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, dir.file("out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, dir.file("err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The error comes back as the return value, and pid is only meaningful when that is 0.
    const int failed = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + tool);
    }
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::milliseconds(2);
    int status = 0;
    pid_t ended = 0;
    // waitpid gives 0 while the tool runs. It is asked first, so holds is not called for a process
    // already reaped.
    for (auto give_up = Clock::now() + std::chrono::seconds(30);
         (ended = waitpid(pid, &status, WNOHANG)) == 0 && !holds(pid, signal_number);) {
        if (Clock::now() > give_up) {
            break;
        }
        std::this_thread::sleep_for(step);
    }
    // A tool that has already ended was reaped above and its id may be reused, so only a running
    // one is signalled, even if the wait timed out.
    if (ended == 0) {
        kill(pid, signal_number);
        for (auto give_up = Clock::now() + std::chrono::seconds(30);
             (ended = waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < give_up;) {
            std::this_thread::sleep_for(step);
        }
        if (ended == 0) {
            // SIGKILL cannot be blocked, so the wait without WNOHANG ends; the run then shows
            // killed_by 9 and status 137.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    // Status 143 can mean an exit with that code or death by signal 15; killed_by is 0 for the
    // first and 15 for the second.
    run->killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ToolRun run_with_files(const std::string &tool, std::vector<std::string> args,
                       const std::string &keys, const std::vector<std::string> &more,
                       int signal_number = 0) {
    TempDir dir("fxpc-test");
    write_file(dir.file("keys"), keys);
    for (const char *name : {"keys", "trace", "screen"}) {
        args.push_back(std::string("--") + name);
        args.push_back(dir.file(name));
    }
    // The caller's options last, as a user would add them.
    args.insert(args.end(), more.begin(), more.end());
    ToolRun run;
    // Standard input is an empty file, so a tool that reads it meets end of file at once instead
    // of waiting.
    write_file(dir.file("in"), "");
    if (signal_number != 0) {
        run_signalled(tool, args, dir, signal_number, &run);
    } else {
        run.status = run_program(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    }
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
    // Kept apart from the bytes, so that a test can tell an empty file from one never made.
    run.trace_written = exists(dir.file("trace"));
    run.screen_written = exists(dir.file("screen"));
    run.trace = read_file(dir.file("trace"));
    run.screen = read_file(dir.file("screen"));
    return run;
}

} // namespace

std::string write_com(const TempDir &dir, const std::string &name,
                      const std::vector<uint8_t> &bytes) {
    const std::string path = dir.file(name);
    // Built from the iterator range, so zero bytes in the program are kept.
    write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

ToolRun run_fxsim_files(const std::string &keys, const std::vector<std::string> &args) {
    return run_with_files(FXSIM_PATH, {}, keys, args);
}

ToolRun run_fxpc_files(const std::string &program, const std::string &keys,
                       const std::vector<std::string> &args) {
    return run_with_files(FXPC_PATH, {program}, keys, args);
}

ToolRun run_fxpc_signalled(const std::string &program, const std::string &keys,
                           const std::vector<std::string> &args, int signal_number) {
    // A signal number of 0 would give a plain run.
    return run_with_files(FXPC_PATH, {program}, keys, args, signal_number);
}

ToolRun run_raw(const std::string &tool, const std::vector<std::string> &args,
                const std::string &stdin_text) {
    TempDir dir("fxpc-test");
    write_file(dir.file("in"), stdin_text);
    ToolRun run;
    run.status = run_program(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
    return run;
}
