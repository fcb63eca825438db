#include "platform/posix/checked_stdout.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/write_all.h"

namespace {

struct CheckedStdout {
    int error; // the first failure's errno; 0 while none
};

CheckedStdout checked;

} // namespace

void checked_stdout_write(const char *text) {
    if (checked.error == 0 && !write_all(STDOUT_FILENO, text, std::strlen(text))) {
        checked.error = errno;
    }
}

int checked_stdout_finish() {
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && checked.error == 0) {
        checked.error = errno != 0 ? errno : EIO;
    }
    // A file system may report a failed write only at the close (NFS, a full quota).
    if (close(STDOUT_FILENO) != 0 && checked.error == 0) {
        checked.error = errno;
    }
    return checked.error;
}
