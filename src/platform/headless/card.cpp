#include "platform/headless/card.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fx/fx_rows.h"
#include "platform/headless/message.h"
#include "platform/headless/settings_file.h"
#include "sim/sim_chip.h"

namespace {

std::string card_name(const std::string &path) {
    return "card file " + message_quote_path(path);
}

// The file the card is written to: path, or where its symbolic link leads. False when
// the link leads nowhere.
bool card_target(const std::string &path, std::string *target, std::string *error) {
    struct stat status;
    *target = path;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return true;
    }
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        *error =
            card_name(path) + " is a symbolic link that leads to no file: " + std::strerror(errno);
        return false;
    }
    *target = real;
    std::free(real);
    return true;
}

// A new, empty file beside target, named after it, for the bytes that replace it; its
// name in temporary. -1 with errno when the directory takes none.
int temporary_beside(const std::string &target, std::string *temporary) {
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    *temporary = directory + "." + name + ".XXXXXX";
    return mkostemp(&(*temporary)[0], O_CLOEXEC);
}

bool write_whole(int fd, const std::string &text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            errno = count < 0 ? errno : EIO;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

void append_char(void *context, char c) {
    static_cast<std::string *>(context)->push_back(c);
}

// The chip's 47 effects registers as FXSET shows them.
std::string card_text() {
    FxValues values = {};
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister reg = FxRegisterTable[row];
        fx_set_row_value(values, row,
                         reg.width == 32 ? sim_chip_dword(&sim_bus.chip, reg.id)
                                         : sim_chip_word(&sim_bus.chip, reg.id));
    }
    std::string text;
    fx_settings_write(values, append_char, &text);
    return text;
}

// The mode the card file gets: the old file's, or a new file's under the umask.
mode_t card_mode(const std::string &target, bool *existed) {
    struct stat status;
    *existed = stat(target.c_str(), &status) == 0;
    if (*existed) {
        return status.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The directory's entry of the rename made lasting; a file system that cannot sync a
// directory has nothing more to do.
void sync_directory(const std::string &target) {
    const size_t slash = target.rfind('/');
    const std::string directory = slash == std::string::npos ? "."
                                  : slash == 0               ? "/"
                                                             : target.substr(0, slash);
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool card_load(const std::string &path, FxSettings *registers, std::string *error) {
    *registers = FxSettings();
    const std::string name = card_name(path);
    std::string target;
    if (!card_target(path, &target, error)) {
        return false;
    }
    struct stat status;
    if (stat(target.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            *error = name + " is not a regular file";
            return false;
        }
        if (!settings_file_load(target, name, registers, error)) {
            return false;
        }
    } else if (errno != ENOENT) {
        *error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    // Else a card not there yet: the chip as at power-up, and the file made at the end.
    std::string temporary;
    const int fd = temporary_beside(target, &temporary);
    if (fd < 0) {
        *error = "cannot make a file beside " + name + " to write it back: " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(temporary.c_str());
    return true;
}

bool card_write_back(const std::string &path, std::string *error) {
    std::string target;
    if (!card_target(path, &target, error)) {
        return false;
    }
    bool existed = false;
    const mode_t mode = card_mode(target, &existed);
    const std::string text = card_text();
    std::string temporary;
    const int fd = temporary_beside(target, &temporary);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (!write_whole(fd, text) || fchmod(fd, mode) != 0 || fsync(fd) != 0) {
            failure = errno;
        }
        if (close(fd) != 0 && failure == 0) {
            failure = errno;
        }
        if (failure == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
            failure = errno;
        }
        if (failure != 0) {
            unlink(temporary.c_str());
        }
    }
    if (failure != 0) {
        *error = "cannot write back " + card_name(path) + ": " + std::strerror(failure) +
                 (existed ? "; it is left as it was" : "; it was not made");
        return false;
    }
    sync_directory(target);
    return true;
}
