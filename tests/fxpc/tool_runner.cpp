#include "tool_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace {

int spawn(const std::string &tool, const std::vector<std::string> &args, const std::string &in,
          const std::string &out, const std::string &err) {
    std::vector<std::string> copies = args;
    std::string program = tool;
    std::vector<char *> argv = {program.data()};
    for (std::string &arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + program);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

ToolRun run_with_files(const std::string &tool, std::vector<std::string> args,
                       const std::string &keys, const std::vector<std::string> &more) {
    ScratchDir dir;
    write_file(dir.file("keys"), keys);
    for (const char *name : {"keys", "trace", "screen"}) {
        args.push_back(std::string("--") + name);
        args.push_back(dir.file(name));
    }
    // The caller's options last, as a user would add them.
    args.insert(args.end(), more.begin(), more.end());
    ToolRun run;
    write_file(dir.file("in"), "");
    run.status = spawn(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
    run.trace_written = exists(dir.file("trace"));
    run.screen_written = exists(dir.file("screen"));
    run.trace = read_file(dir.file("trace"));
    run.screen = read_file(dir.file("screen"));
    return run;
}

} // namespace

ScratchDir::ScratchDir() {
    char name[] = "/tmp/fxpc-test-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = name;
}

ScratchDir::~ScratchDir() {
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
}

std::string read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void write_file(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

std::string write_com(const ScratchDir &dir, const std::string &name,
                      const std::vector<uint8_t> &bytes) {
    const std::string path = dir.file(name);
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

ToolRun run_raw(const std::string &tool, const std::vector<std::string> &args,
                const std::string &stdin_text) {
    ScratchDir dir;
    write_file(dir.file("in"), stdin_text);
    ToolRun run;
    run.status = spawn(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
    return run;
}
