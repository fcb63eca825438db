#include "headless/run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "headless/message.h"

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

std::string key_script_name(const std::string &path) {
    return path == "-" ? "'-' (standard input)" : message_quote_path(path);
}

// What makes two files one.
struct Identity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;
    std::string name; // for a file not there yet: its directory resolved, then its name
};

// Resolves the directory alone, since the file itself does not exist yet. From /work, log and
// ./log both give /work/log. If the directory cannot be resolved either, the path is compared as
// written.
std::string resolved_name(const std::string &path) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char *real = realpath(directory.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    const std::string resolved = std::string(real) + "/" + name;
    std::free(real);
    return resolved;
}

Identity identify(const RunFile &file) {
    Identity identity;
    struct stat status;
    const bool is_stdin = file.stdin_dash && file.path == "-";
    // Standard input is looked up through descriptor 0, so a script redirected from a file is
    // matched against an output naming that file. stat follows symbolic links, so a link and its
    // target count as one.
    if ((is_stdin ? fstat(0, &status) : stat(file.path.c_str(), &status)) == 0) {
        identity.exists = true;
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.character_device = S_ISCHR(status.st_mode);
    } else {
        identity.name = resolved_name(file.path);
    }
    return identity;
}

bool same_file(const Identity &a, const Identity &b) {
    if (a.exists != b.exists) {
        return false;
    }
    if (a.exists) {
        // Character devices are exempt: two options may both name /dev/null or the same terminal.
        return a.device == b.device && a.inode == b.inode && !a.character_device;
    }
    return a.name == b.name;
}

} // namespace

// A later open would otherwise take a free number from 0 to 2, and text meant for standard output
// or error would land in that file. Going upwards makes fd the lowest free number at each step.
bool standard_descriptors_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free descriptor: fd itself.
            if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) {
                return false;
            }
        }
    }
    return true;
}

bool key_script_read(const std::string &path, std::string *text, std::string *error) {
    const bool from_stdin = path == "-";
    const int fd = from_stdin ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open key script " + key_script_name(path) + ": " + reason(errno);
        return false;
    }
    text->clear();
    static char buffer[1 << 16];
    bool read_all = false;
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            *error = "cannot read key script " + key_script_name(path) + ": " + reason(errno);
            break;
        }
        if (count == 0) {
            read_all = true;
            break;
        }
        // Checked before appending, so text never grows past the limit; a script of exactly that
        // size passes. After a failure text may hold the part already read.
        if (text->size() + static_cast<size_t>(count) > KEY_SCRIPT_LIMIT) {
            *error = "key script " + key_script_name(path) +
                     " is larger than 1 MiB (1048576 bytes), the most a key script may be";
            break;
        }
        text->append(buffer, static_cast<size_t>(count));
    }
    if (!from_stdin) {
        close(fd);
    }
    return read_all;
}

bool run_files_distinct(const std::vector<RunFile> &files, std::string *error) {
    std::vector<Identity> identities;
    for (const RunFile &file : files) {
        // An unused file gets a blank Identity to keep the indexes of the two vectors in step; the
        // loop below skips it.
        identities.push_back(file.path.empty() ? Identity() : identify(file));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        for (size_t k = i + 1; k < files.size(); ++k) {
            if (files[i].path.empty() || files[k].path.empty() ||
                !same_file(identities[i], identities[k])) {
                continue;
            }
            const RunFile &named =
                files[i].stdin_dash && files[i].path == "-" ? files[k] : files[i];
            *error = std::string(files[i].option) + " and " + files[k].option +
                     " name the same file, " + message_quote_path(named.path) +
                     "; each needs a file of its own";
            return false;
        }
    }
    return true;
}

namespace {

// An output opened for writing, not yet emptied.
struct Opened {
    OutputFile *output;
    int fd;
    bool created; // by this run: removed again when the run is refused
};

bool output_open(OutputFile *output, std::vector<Opened> *opened, std::string *error) {
    const char *path = output->path.c_str();
    // O_EXCL makes this open succeed only for a file that was not there, which is how created is
    // known. An existing file is then opened without O_TRUNC, so its contents survive if a later
    // output cannot be opened.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool created = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
        fd = open(path, O_WRONLY | O_CLOEXEC);
        // A symbolic link to a file not there yet: the file is made.
        if (fd < 0 && errno == ENOENT) {
            fd = open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
            created = fd >= 0;
        }
    }
    if (fd < 0) {
        *error = std::string("cannot open ") + output->what + " file " +
                 message_quote_path(output->path) + " for writing: " + reason(errno);
        return false;
    }
    opened->push_back({output, fd, created});
    return true;
}

// A regular file that held something emptied; devices and pipes are left as they are.
bool output_empty(const Opened &file, std::string *error) {
    struct stat status;
    if (!file.created && fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode) &&
        ftruncate(file.fd, 0) != 0) {
        *error = std::string("cannot empty ") + file.output->what + " file " +
                 message_quote_path(file.output->path) + ": " + reason(errno);
        return false;
    }
    return true;
}

bool output_stream(const Opened &file, std::string *error) {
    file.output->file = fdopen(file.fd, "w");
    if (file.output->file == nullptr) {
        *error = std::string("cannot open ") + file.output->what + " file " +
                 message_quote_path(file.output->path) + ": " + reason(errno);
        return false;
    }
    return true;
}

// Every output opened so far closed, and the ones this run made removed.
void outputs_undo(std::vector<Opened> *opened) {
    for (Opened &file : *opened) {
        if (file.output->file != nullptr) {
            std::fclose(file.output->file);
            file.output->file = nullptr;
        } else {
            close(file.fd);
        }
        if (file.created) {
            unlink(file.output->path.c_str());
        }
    }
}

} // namespace

// Outputs are all opened, then emptied, then given streams, so one that cannot be opened costs no
// existing file its contents. An output with an empty path is skipped and is no failure.
bool outputs_open(const std::vector<OutputFile *> &outputs, std::string *error) {
    std::vector<Opened> opened;
    bool failed = false;
    for (size_t i = 0; i < outputs.size() && !failed; ++i) {
        failed = !outputs[i]->path.empty() && !output_open(outputs[i], &opened, error);
    }
    // Only now that every output is open are the ones that held something emptied.
    for (size_t i = 0; i < opened.size() && !failed; ++i) {
        failed = !output_empty(opened[i], error);
    }
    for (size_t i = 0; i < opened.size() && !failed; ++i) {
        failed = !output_stream(opened[i], error);
    }
    if (failed) {
        outputs_undo(&opened);
    }
    return !failed;
}

// Call it right after the stream operation: ferror keeps no cause, so errno is taken, and it must
// still belong to that failure. An error recorded earlier is kept.
void output_check(OutputFile *output) {
    if (output->file != nullptr && output->error == 0 && std::ferror(output->file) != 0) {
        output->error = errno != 0 ? errno : EIO;
    }
}

bool output_close(OutputFile *output, std::string *error) {
    if (output->file == nullptr) {
        return true;
    }
    if (std::fflush(output->file) != 0 && output->error == 0) {
        output->error = errno;
    }
    output_check(output);
    if (std::fclose(output->file) != 0 && output->error == 0) {
        output->error = errno;
    }
    output->file = nullptr;
    if (output->error == 0) {
        return true;
    }
    *error = std::string("cannot write ") + output->what + " file " +
             message_quote_path(output->path) + ": " + reason(output->error);
    return false;
}
