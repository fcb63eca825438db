/*
 * Guards the standard descriptors, reads the key script and carries output files from opening to
 * closing. run_files_distinct compares files by identity without opening them, while outputs_open
 * opens, empties and attaches streams in separate passes and calls outputs_undo if one fails. From
 * then on, bytes written to a stream pass through output_stream_write into the OutputFile's held
 * string, and give_held moves them to the non-blocking descriptor. The stream keeps a pointer to
 * its OutputFile, so that object must stay at its address until output_close, which flushes the
 * stream first and then drains held.
 */
#include "shared/headless/run_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shared/headless/message.h"
#include "shared/posix/run_signals.h"

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// What makes two files one.
struct Identity {
    // Tells which other fields count: device and inode when stat succeeded, name when it did not.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool character_device = false;
    std::string name; // for a file not there yet: its directory resolved, then its name
};

// Resolves only the directory, since the file itself may not exist yet. This way "out/t.txt" and
// "./out/t.txt" give the same name once "out" exists.
std::string resolved_name(const std::string &path) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    char *real = realpath(directory.c_str(), nullptr);
    // A directory that cannot be resolved leaves the path as written, so two such files match only
    // when spelled alike.
    if (real == nullptr) {
        return path;
    }
    // For a file in the root this gives two leading slashes, which does not matter because these
    // names are only compared with each other.
    const std::string resolved = std::string(real) + "/" + name;
    std::free(real);
    return resolved;
}

Identity identify(const RunFile &file) {
    Identity identity;
    struct stat status;
    // "-" means standard input only where the option says so; elsewhere it is a file of that name.
    const bool is_stdin = file.stdin_dash && file.path == "-";
    // stat follows symbolic links, so a link and its target get one identity. A failure of either
    // call, whatever its cause, falls back to comparing names.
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
        return a.device == b.device && a.inode == b.inode && !a.character_device;
    }
    return a.name == b.name;
}

} // namespace

bool standard_descriptors_open() {
    // The upward order matters: when fd is tested, every lower descriptor is already open, so a
    // closed fd is the lowest free one. With 0 and 2 closed, the two opens return 0 and then 2.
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

std::string key_script_name(const std::string &path) {
    return path == "-" ? "'-' (standard input)" : message_quote_path(path);
}

bool key_script_read(const std::string &path, std::string *text, std::string *error) {
    const bool from_stdin = path == "-";
    const int fd = from_stdin ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = "cannot open key script " + key_script_name(path) + ": " + reason(errno);
        return false;
    }
    text->clear();
    // Static keeps these 64 KiB off the stack; all calls share the one buffer.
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
            // Only end of file counts as success. The other ways out of the loop leave read_all
            // false but still pass the close below.
            read_all = true;
            break;
        }
        // Tested before the append, so text never grows past the limit: a script of exactly
        // 1048576 bytes is accepted, and one byte more is refused.
        if (text->size() + static_cast<size_t>(count) > KEY_SCRIPT_LIMIT) {
            *error = "key script " + key_script_name(path) +
                     " is larger than 1 MiB (1048576 bytes), the most a key script may be";
            break;
        }
        text->append(buffer, static_cast<size_t>(count));
    }
    // Descriptor 0 was not opened here and stays open.
    if (!from_stdin) {
        close(fd);
    }
    return read_all;
}

bool run_files_distinct(const std::vector<RunFile> &files, std::string *error) {
    std::vector<Identity> identities;
    for (const RunFile &file : files) {
        // A file without a path still gets an entry, which keeps the indexes of identities and
        // files in step.
        identities.push_back(file.path.empty() ? Identity() : identify(file));
    }
    for (size_t i = 0; i < files.size(); ++i) {
        for (size_t k = i + 1; k < files.size(); ++k) {
            // Empty paths must be skipped before same_file, because two default identities have
            // equal empty names and would count as one file.
            if (files[i].path.empty() || files[k].path.empty() ||
                !same_file(identities[i], identities[k])) {
                continue;
            }
            // When the first of the pair is standard input, the other path is quoted, since "-"
            // would not tell the user which file is meant. If the second is standard input, the
            // first is quoted anyway.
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
    // O_EXCL makes success mean that this run created the file, which outputs_undo needs to know.
    // O_TRUNC is left out here and below because the contents must survive until every output is
    // open.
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
    // Recorded only after a successful open, so outputs_undo touches no output that was not
    // reached.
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

size_t held_left(const OutputFile &output) {
    return output.held.size() - output.held_taken;
}

// Gives the file as much of what is held as it takes without waiting; the bytes taken.
// A write that fails drops everything held.
size_t give_held(OutputFile *output) {
    size_t taken = 0;
    while (held_left(*output) > 0) {
        const ssize_t count =
            write(output->fd, output->held.data() + output->held_taken, held_left(*output));
        if (count > 0) {
            taken += static_cast<size_t>(count);
            output->held_taken += static_cast<size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            // A write that returns 0 is treated as EIO, which ends the loop instead of repeating
            // it with no progress.
            output->error = count < 0 ? errno : EIO;
            output->held.clear();
            output->held_taken = 0;
            return taken;
        }
    }
    // What was taken is let go of once it is half of what is held, so that a long
    // backlog is not moved for every piece the file takes.
    if (output->held_taken == output->held.size()) {
        output->held.clear();
        output->held_taken = 0;
    } else if (output->held_taken > output->held.size() / 2) {
        // With 10 bytes held and 6 taken, the 6 are erased and 4 remain; with 5 taken nothing
        // moves yet and held_taken stays 5.
        output->held.erase(0, output->held_taken);
        output->held_taken = 0;
    }
    return taken;
}

// The stream's writes. During the run a headless output waits until the file has taken
// everything, unless an ending signal has come: then the run is to reach its end, and
// the file is given the rest when it is closed.
extern "C" ssize_t output_stream_write(void *cookie, const char *data, size_t size) {
    OutputFile *output = static_cast<OutputFile *>(cookie);
    // After a failure or overflow, bytes are discarded but reported as written, so the program
    // carries on undisturbed. output_close reports the trouble from error and overflowed.
    if (output->error != 0 || output->overflowed) {
        return static_cast<ssize_t>(size);
    }
    output->held.append(data, size);
    // output_close does its own waiting under its own time limit, so here the bytes are only
    // stored.
    if (output->closing) {
        return static_cast<ssize_t>(size);
    }
    give_held(output);
    // The wait has no time limit, so the loop relies on the file taking bytes, a write failing or
    // a signal arriving. Whatever a signal leaves in held is kept for output_close.
    while (output->run_waits && held_left(*output) > 0 && output->error == 0 &&
           run_signals_caught() == 0) {
        if (run_signals_wait_writable(output->fd, -1) == RUN_WRITE_SIGNAL) {
            break;
        }
        give_held(output);
    }
    // Checked after the file had its chance to take bytes; exactly 64 MiB left is still kept.
    if (held_left(*output) > OUTPUT_HOLD_LIMIT) {
        output->overflowed = true;
        // Swapping with a temporary releases the memory, which clear() need not do.
        std::string().swap(output->held);
        output->held_taken = 0;
    }
    return static_cast<ssize_t>(size);
}

// The file made non-blocking and its stream opened over the memory that holds its bytes.
bool output_stream(const Opened &file, std::string *error) {
    const int flags = fcntl(file.fd, F_GETFL);
    // Only the write function is supplied. With no close function, fclose leaves the descriptor
    // open, so whoever closes the stream must also close fd.
    const cookie_io_functions_t functions = {nullptr, output_stream_write, nullptr, nullptr};
    if (flags < 0 || fcntl(file.fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        (file.output->file = fopencookie(file.output, "w", functions)) == nullptr) {
        *error = std::string("cannot open ") + file.output->what + " file " +
                 message_quote_path(file.output->path) + ": " + reason(errno);
        return false;
    }
    file.output->fd = file.fd;
    return true;
}

// Every output opened so far closed, and the ones this run made removed.
void outputs_undo(std::vector<Opened> *opened) {
    for (Opened &file : *opened) {
        // Outputs whose stream was not attached yet have a null file and need only their
        // descriptor closed.
        if (file.output->file != nullptr) {
            std::fclose(file.output->file);
            file.output->file = nullptr;
            file.output->fd = -1;
        }
        close(file.fd);
        if (file.created) {
            unlink(file.output->path.c_str());
        }
    }
}

} // namespace

bool outputs_open(const std::vector<OutputFile *> &outputs, std::string *error) {
    std::vector<Opened> opened;
    bool failed = false;
    // An output without a path is skipped and keeps a null file, which output_close accepts as
    // nothing to do.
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

// Reads errno, so it must run right after the writes, before another call changes it. An error
// already recorded is kept, and an errno of 0 becomes EIO so that the failure still shows.
void output_check(OutputFile *output) {
    if (output->file != nullptr && output->error == 0 && std::ferror(output->file) != 0) {
        output->error = errno != 0 ? errno : EIO;
    }
}

bool output_close(OutputFile *output, std::string *error) {
    if (output->file == nullptr) {
        return true;
    }
    // Must be set before the flush; otherwise output_stream_write could wait for the file without
    // a time limit.
    output->closing = true;
    if (std::fflush(output->file) != 0 && output->error == 0) {
        output->error = errno;
    }
    output_check(output);
    std::fclose(output->file);
    output->file = nullptr;
    // Taken once, before draining, so a signal that arrives later does not switch on the stall
    // limit; it ends the wait itself.
    const bool ended_by_signal = run_signals_caught() != 0;
    while (held_left(*output) > 0 && output->error == 0) {
        // Any progress goes straight back to the loop test, so the wait below is reached only when
        // the file took nothing, and each stall is timed afresh.
        if (give_held(output) > 0 || held_left(*output) == 0 || output->error != 0) {
            continue;
        }
        if (run_signals_wait_writable(output->fd, ended_by_signal ? OUTPUT_STALL_MS : -1) !=
            RUN_WRITE_READY) {
            // The count is saved before held is cleared, and the empty held then ends the loop.
            output->dropped = held_left(*output);
            output->held.clear();
            output->held_taken = 0;
        }
    }
    // An interrupted close is not counted as a failed write.
    if (close(output->fd) != 0 && output->error == 0 && errno != EINTR) {
        output->error = errno;
    }
    output->fd = -1;
    // Dropped bytes alone still return true; the caller has to look at output->dropped, as run_end
    // does.
    if (output->error == 0 && !output->overflowed) {
        return true;
    }
    *error = "cannot write " + std::string(output->what) + " file " +
             message_quote_path(output->path) + ": " +
             (output->overflowed ? "it fell more than " + std::to_string(OUTPUT_HOLD_LIMIT >> 20) +
                                       " MiB behind, and the rest was dropped"
                                 : reason(output->error));
    return false;
}

std::string output_dropped_message(const OutputFile &output) {
    return std::string("the ") + output.what + " file " + message_quote_path(output.path) +
           " had not taken its last " + std::to_string(output.dropped) +
           " bytes when a signal ended the run; they were dropped";
}
