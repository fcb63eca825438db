/*
 * Gives a DOS program read-only access to host files under the working directory. Opening turns a
 * DOS name into a relative host path and ties the descriptor to a small DOS handle, by which
 * reading and closing find it again. Failures come back as DOS error codes, and descriptors still
 * open are closed with the object.
 */
#include "dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

DosError error_of(int host_error) {
    switch (host_error) {
    case ENOENT:
        return DOS_FILE_NOT_FOUND;
    case ENOTDIR:
        return DOS_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return DOS_TOO_MANY_FILES;
    default:
        return DOS_ACCESS_DENIED;
    }
}

// The host path of a DOS name inside the working directory, or false when the name
// points outside it.
bool inside_path(const std::string &name, std::string *path) {
    if (name.empty()) {
        return false;
    }
    // A leading separator or a colon would name a root, drive or device.
    if (name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) {
        return false;
    }
    path->clear();
    size_t start = 0;
    for (;;) {
        const size_t end = name.find_first_of("\\/", start);
        // For the last part end is npos, and substr cuts the length to what is left.
        // "DATA\SET.BIN" becomes "DATA/SET.BIN".
        const std::string part = name.substr(start, end - start);
        if (part == "..") {
            return false;
        }
        *path += part;
        if (end == std::string::npos) {
            return true;
        }
        *path += '/';
        start = end + 1;
    }
}

} // namespace

DosFiles::~DosFiles() {
    for (const auto &file : open_) {
        ::close(file.second);
    }
}

bool DosFiles::open(const std::string &name, uint16_t *handle, DosError *error) {
    std::string path;
    if (!inside_path(name, &path)) {
        *error = DOS_ACCESS_DENIED;
        return false;
    }
    if (open_.size() == MOST_OPEN) {
        *error = DOS_TOO_MANY_FILES;
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *error = error_of(errno);
        return false;
    }
    struct stat status;
    // The host also lets a directory be opened for reading, so the file type is checked here.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *error = DOS_ACCESS_DENIED;
        return false;
    }
    // The lowest free number is taken, so a closed handle is given out again.
    uint16_t free_handle = FIRST_HANDLE;
    while (open_.count(free_handle) != 0) {
        ++free_handle;
    }
    open_[free_handle] = fd;
    *handle = free_handle;
    return true;
}

bool DosFiles::read(uint16_t handle, size_t count, std::vector<uint8_t> *data, DosError *error) {
    const auto file = open_.find(handle);
    if (file == open_.end()) {
        *error = DOS_INVALID_HANDLE;
        return false;
    }
    data->resize(count);
    size_t got = 0;
    // One host read may return less than asked, so it repeats until count bytes or the end of the
    // file. A short or empty result is still a success.
    while (got < count) {
        const ssize_t n = ::read(file->second, data->data() + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            *error = DOS_ACCESS_DENIED;
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    data->resize(got);
    return true;
}

bool DosFiles::close(uint16_t handle, DosError *error) {
    const auto file = open_.find(handle);
    if (file == open_.end()) {
        *error = DOS_INVALID_HANDLE;
        return false;
    }
    ::close(file->second);
    open_.erase(file);
    return true;
}
