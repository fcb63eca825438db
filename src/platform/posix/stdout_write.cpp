// Standard output on POSIX: the text as it stands, "\n" a plain line feed.
#include "shell/stdout_write.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

void stdout_write(const char *text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        left -= static_cast<size_t>(written);
    }
}
