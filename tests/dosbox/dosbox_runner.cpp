/*
 * Runs DOS programs in a DOSBox process with no window, sound or input, and exchanges files with
 * them through a host directory mounted as C:. Files are put there first; a run then writes the
 * batch file and the configuration, starts DOSBox and polls until it ends or the timeout passes.
 * Results come back as files on C: and as the captured output. Since a run reports only whether it
 * ended in time, a program's exit code has to travel through a file, which the ERRORLEVEL helpers
 * write and parse.
 */
#include "dosbox_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

extern char **environ;

namespace {

// Walks PATH in order and returns the first executable match, or an empty string when there is
// none. An empty element, as in "/bin::/usr/bin", stands for the current directory.
std::string find_dosbox() {
    const char *path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string candidate = (dir.empty() ? "." : dir) + "/dosbox";
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// The video adapter given (a plain VGA is "vgaonly" in DOSBox 0.74) and nothing else: no
// sound devices, no expanded or extended memory, the fastest CPU the normal core gives.
std::string config(const std::string &machine, const std::string &drive) {
    // RUN.BAT is started with CALL so that control returns here and EXIT is reached; a batch file
    // started without it would not come back.
    return "[sdl]\nfullscreen=false\noutput=surface\n"
           "[dosbox]\nmachine=" +
           machine +
           "\nmemsize=16\n"
           "[cpu]\ncore=normal\ncputype=386\ncycles=max\n"
           "[mixer]\nnosound=true\n"
           "[midi]\nmpu401=none\nmididevice=none\n"
           "[sblaster]\nsbtype=none\noplmode=none\n"
           "[gus]\ngus=false\n"
           "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
           "[joystick]\njoysticktype=none\n"
           "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
           "[dos]\nxms=false\nems=false\numb=false\n"
           "[autoexec]\nmount c \"" +
           drive +
           "\"\n"
           "c:\ncall RUN.BAT\nexit\n";
}

} // namespace

bool dosbox_installed() {
    return !find_dosbox().empty();
}

// The c subdirectory alone becomes the DOS drive, so the configuration, the log and DOSBox's HOME
// in the directory above stay out of the programs' sight.
DosboxRun::DosboxRun(std::string machine)
    : scratch_("fxedit-dosbox"), dir_(scratch_.path), machine_(std::move(machine)) {
    if (mkdir((dir_ + "/c").c_str(), 0700) != 0) {
        throw std::runtime_error("cannot make " + dir_ + "/c");
    }
}

void DosboxRun::put(const std::string &name, const std::string &bytes) const {
    write_file(dir_ + "/c/" + name, bytes);
}

void DosboxRun::copy_in(const std::string &host_path, const std::string &name) const {
    // Opened only to test that it is readable: read_file gives an empty string for a missing file,
    // which would otherwise land on C: as an empty program.
    std::ifstream file(host_path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + host_path);
    }
    put(name, read_file(host_path));
}

bool DosboxRun::has(const std::string &name) const {
    return access((dir_ + "/c/" + name).c_str(), F_OK) == 0;
}

std::string DosboxRun::get(const std::string &name) const {
    return read_file(dir_ + "/c/" + name);
}

bool DosboxRun::run(const std::vector<std::string> &lines, int timeout_seconds) {
    std::string batch = "@echo off\r\n";
    for (const std::string &line : lines) {
        batch += line + "\r\n";
    }
    put("RUN.BAT", batch);
    write_file(dir_ + "/dosbox.conf", config(machine_, dir_ + "/c"));

    // DOSBox keeps its own files under HOME: the scratch directory, so none are left.
    const std::string program = find_dosbox();
    std::vector<std::string> env = {"HOME=" + dir_, "SDL_VIDEODRIVER=dummy",
                                    "SDL_AUDIODRIVER=dummy"};
    // The inherited HOME and SDL_ settings are dropped so that they can't compete with the ones
    // above. The match includes the "=", so a variable such as HOMEPAGE is kept.
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("SDL_", 0) != 0 &&
            entry.rfind("DISPLAY=", 0) != 0) {
            env.push_back(entry);
        }
    }
    std::vector<std::string> args = {program, "-conf", dir_ + "/dosbox.conf", "-exit"};
    // These pointers lead into the strings of args and env, so neither vector may change from here
    // until the spawn.
    std::vector<char *> argv, envp;
    for (std::string &arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    for (std::string &entry : env) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const std::string log_path = dir_ + "/dosbox.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The actions are carried out in order: output 1 must already be the log when 2 is made a copy
    // of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + program);
    }

    // DOSBox is killed, not asked, when it outstays the timeout: a program that hangs
    // in DOS never reaches the batch file's end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool timed_out = false;
    int status = 0;
    // 0 means still running. Asking before looking at the clock keeps a run that has just ended
    // from counting as timed out.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Waits for the killed process to go, so no zombie is left and the log is complete
            // when read.
            waitpid(pid, &status, 0);
            timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    log_ = read_file(log_path);
    if (timed_out) {
        log_ += "\n(DOSBox killed after " + std::to_string(timeout_seconds) + " s)\n";
    }
    return !timed_out;
}

std::vector<std::string> batch_errorlevel_to(const std::string &name, const std::string &tag) {
    // Only the ECHO that is reached may name the file: DOSBox opens a redirection even
    // for an IF whose condition fails.
    std::vector<std::string> lines;
    // The highest level must come first. With ERRORLEVEL 1 the tests for 255 to 2 fail and the one
    // for 1 jumps; the test for 0 holds for every level, so the chain never falls through.
    for (int level = 255; level >= 0; --level) {
        lines.push_back("IF ERRORLEVEL " + std::to_string(level) + " GOTO " + tag +
                        std::to_string(level));
    }
    for (int level = 255; level >= 0; --level) {
        lines.push_back(":" + tag + std::to_string(level));
        lines.push_back("ECHO " + std::to_string(level) + ">" + name);
        lines.push_back("GOTO " + tag + "END");
    }
    lines.push_back(":" + tag + "END");
    return lines;
}

int read_errorlevel(const std::string &file) {
    std::istringstream text(file);
    int level = -1;
    text >> level;
    // A failed extraction sets level to 0, so the stream's state decides: "1\r\n" gives 1, an
    // empty text -1.
    return text ? level : -1;
}
