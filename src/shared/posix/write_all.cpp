#include "shared/posix/write_all.h"

#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const char *text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        if (written == 0) {
            errno = EIO; // a write that takes nothing of a text is a short one
            return false;
        }
        text += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}
