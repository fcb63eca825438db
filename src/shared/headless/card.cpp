#include "shared/headless/card.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fx/fx_rows.h"
#include "shared/headless/message.h"
#include "shared/headless/settings_file.h"
#include "sim/sim_chip.h"

namespace {

// The registers as the run started, for the write-back to compare with.
FxValues card_start;

std::string card_name(const std::string &path) {
    return "card file " + message_quote_path(path);
}

// The directory that holds target.
std::string directory_of(const std::string &target) {
    const size_t slash = target.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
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

// The chip's 47 effects registers as they are now.
FxValues chip_values() {
    FxValues values = {};
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister reg = FxRegisterTable[row];
        fx_set_row_value(values, row,
                         reg.width == 32 ? sim_chip_dword(&sim_bus.chip, reg.id)
                                         : sim_chip_word(&sim_bus.chip, reg.id));
    }
    return values;
}

// Whether the run changed one of the 47 registers. Every load gives rows 5 and 6 fixed
// values that the first store writes, whatever the card held: those are no change.
bool chip_changed() {
    const FxValues now = chip_values();
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const uint32_t value = fx_row_value(now, row);
        const bool loaded = (row == FX_ROW_140D && value == FX_LOADED_140D) ||
                            (row == FX_ROW_140E && value == FX_LOADED_140E);
        if (value != fx_row_value(card_start, row) && !loaded) {
            return true;
        }
    }
    return false;
}

// The chip's 47 effects registers as FXSET shows them.
std::string card_text() {
    std::string text;
    fx_settings_write(chip_values(), append_char, &text);
    return text;
}

std::string mode_text(mode_t mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return octal;
}

// Whether group is the user's effective group or one of their supplementary groups.
bool in_my_groups(gid_t group) {
    if (group == getegid()) {
        return true;
    }
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<size_t>(count) : 0);
    const int got = count > 0 ? getgroups(count, groups.data()) : 0;
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == group) {
            return true;
        }
    }
    return false;
}

// Why the write-back could not put a file in the place of target (there, with status)
// that keeps target's owner, group and mode; "" when it can. Its mode is honoured: a
// read-only card is not replaced, though the directory would let it be. Root replaces
// any file whose mode lets someone write it, and gives the new one the old owner; any
// other user replaces only a file of their own, in a group of theirs.
std::string replace_refusal(const std::string &target, const struct stat &status) {
    const uid_t me = geteuid();
    if (me == 0) {
        return (status.st_mode & 0222) == 0
                   ? "its mode (" + mode_text(status.st_mode) + ") lets no one write it"
                   : "";
    }
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        return errno == EACCES
                   ? "its mode (" + mode_text(status.st_mode) + ") does not let you write it"
                   : std::strerror(errno);
    }
    struct stat directory;
    if (status.st_uid != me && stat(directory_of(target).c_str(), &directory) == 0 &&
        (directory.st_mode & S_ISVTX) != 0 && directory.st_uid != me) {
        return "it is in a sticky directory, and neither it nor the directory is yours";
    }
    if (status.st_uid != me) {
        return "it belongs to another user (uid " + std::to_string(status.st_uid) +
               "), and the file written in its place would be yours";
    }
    if (!in_my_groups(status.st_gid)) {
        return "its group (gid " + std::to_string(status.st_gid) +
               ") is not one of yours, and the file written in its place could not keep it";
    }
    return "";
}

// The mode a new card file gets: a new file's under the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The new file fd made target's owner and group (there, with status), when it is not.
bool take_owner(int fd, const struct stat &status) {
    struct stat made;
    if (fstat(fd, &made) != 0) {
        return false;
    }
    return (made.st_uid == status.st_uid && made.st_gid == status.st_gid) ||
           fchown(fd, status.st_uid, status.st_gid) == 0;
}

// The directory's entry of the rename made lasting; a file system that cannot sync a
// directory has nothing more to do.
void sync_directory(const std::string &target) {
    const int fd = open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool card_load(const std::string &path, bool writes_back, FxSettings *registers,
               std::string *error) {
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
        if (!settings_name_a_register(*registers)) {
            *error = name + " holds no register: a card always holds its registers (delete "
                            "the file to start a fresh card)";
            return false;
        }
        const std::string refusal = writes_back ? replace_refusal(target, status) : "";
        if (!refusal.empty()) {
            *error = name + " cannot be written back: " + refusal;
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

void card_note_start() {
    card_start = chip_values();
}

bool card_write_back(const std::string &path, std::string *error) {
    std::string target;
    if (!card_target(path, &target, error)) {
        return false;
    }
    struct stat status;
    const bool existed = stat(target.c_str(), &status) == 0;
    if (existed && !chip_changed()) {
        return true;
    }
    const std::string kept = existed ? "; it is left as it was" : "; it was not made";
    const std::string refusal = existed ? replace_refusal(target, status) : "";
    if (!refusal.empty()) {
        *error = "cannot write back " + card_name(path) + ": " + refusal + kept;
        return false;
    }
    const std::string text = card_text();
    std::string temporary;
    const int fd = temporary_beside(target, &temporary);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
        if (!write_whole(fd, text) || (existed && !take_owner(fd, status)) ||
            fchmod(fd, existed ? status.st_mode & 07777 : new_file_mode()) != 0 || fsync(fd) != 0) {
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
        *error = "cannot write back " + card_name(path) + ": " + std::strerror(failure) + kept;
        return false;
    }
    sync_directory(target);
    return true;
}
