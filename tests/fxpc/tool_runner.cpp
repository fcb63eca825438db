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

namespace {

bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

ToolRun run_with_files(const std::string &tool, std::vector<std::string> args,
                       const std::string &keys, const std::vector<std::string> &more) {
    TempDir dir("fxpc-test");
    write_file(dir.file("keys"), keys);
    for (const char *name : {"keys", "trace", "screen"}) {
        args.push_back(std::string("--") + name);
        args.push_back(dir.file(name));
    }
    // The caller's options last, as a user would add them.
    args.insert(args.end(), more.begin(), more.end());
    ToolRun run;
    write_file(dir.file("in"), "");
    run.status = run_program(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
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
    TempDir dir("fxpc-test");
    write_file(dir.file("in"), stdin_text);
    ToolRun run;
    run.status = run_program(tool, args, dir.file("in"), dir.file("out"), dir.file("err"));
    run.out = read_file(dir.file("out"));
    run.err = read_file(dir.file("err"));
    return run;
}
