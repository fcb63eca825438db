#include "dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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

// The entry of dir that a DOS name part names: the part itself when it is there,
// otherwise the first entry, in byte order, equal to it without regard to case, since
// DOS file names have none. False when there is neither.
bool find_entry(const std::string &dir, const std::string &part, std::string *entry) {
    struct stat status;
    if (lstat((dir + "/" + part).c_str(), &status) == 0) {
        *entry = part;
        return true;
    }
    DIR *const listing = opendir(dir.c_str());
    if (listing == nullptr) {
        return false;
    }
    std::string found;
    while (const dirent *item = readdir(listing)) {
        const std::string name = item->d_name;
        if (strcasecmp(name.c_str(), part.c_str()) == 0 && (found.empty() || name < found)) {
            found = name;
        }
    }
    closedir(listing);
    *entry = found;
    return !found.empty();
}

// Whether path is root or lies below it (both as realpath gives them).
bool within(const std::string &path, const std::string &root) {
    return path == root || (path.compare(0, root.size(), root) == 0 && root.size() < path.size() &&
                            (root == "/" || path[root.size()] == '/'));
}

} // namespace

bool dos_host_path(const std::string &name, std::string *path, DosError *error) {
    *error = DOS_ACCESS_DENIED;
    // Drive C: is the working directory, its root and its current directory alike.
    size_t start = 0;
    if (name.size() >= 2 && name[1] == ':') {
        if (name[0] != 'C' && name[0] != 'c') {
            return false;
        }
        start = 2;
    }
    if (start < name.size() && (name[start] == '\\' || name[start] == '/')) {
        ++start;
    }
    char *const root_path = realpath(".", nullptr);
    if (root_path == nullptr) {
        return false;
    }
    const std::string root = root_path;
    free(root_path);
    std::string at = root;
    for (;;) {
        const size_t end = name.find_first_of("\\/", start);
        const bool last = end == std::string::npos;
        const std::string part = name.substr(start, last ? std::string::npos : end - start);
        if (part == "..") {
            return false;
        }
        if (part.empty() || part.find(':') != std::string::npos) {
            // No name, or a drive past the start: DOS opens no such file.
            *error = last && part.empty() ? DOS_ACCESS_DENIED : DOS_PATH_NOT_FOUND;
            return false;
        }
        if (part != ".") {
            std::string entry;
            if (!find_entry(at, part, &entry)) {
                *error = last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
                return false;
            }
            // A symbolic link is followed only while where it leads stays inside.
            char *const real = realpath((at + "/" + entry).c_str(), nullptr);
            if (real == nullptr) {
                *error = last ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
                return false;
            }
            at = real;
            free(real);
            if (!within(at, root)) {
                *error = DOS_ACCESS_DENIED;
                return false;
            }
        }
        if (last) {
            *path = at;
            return true;
        }
        struct stat status;
        if (stat(at.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            *error = DOS_PATH_NOT_FOUND;
            return false;
        }
        start = end + 1;
    }
}

DosFiles::~DosFiles() {
    for (const auto &file : open_) {
        ::close(file.second);
    }
}

bool DosFiles::open(const std::string &name, uint16_t *handle, DosError *error) {
    std::string path;
    if (!dos_host_path(name, &path, error)) {
        return false;
    }
    if (open_.size() == MOST_OPEN) {
        *error = DOS_TOO_MANY_FILES;
        return false;
    }
    // The path holds no link any more (realpath resolved them): one put there since is
    // not followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *error = error_of(errno);
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *error = DOS_ACCESS_DENIED;
        return false;
    }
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
