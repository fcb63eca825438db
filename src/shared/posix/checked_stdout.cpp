/*
 * Writes text to the standard output descriptor and keeps the first failure's errno in one static
 * record. A recorded error stops later writes and becomes the result of checked_stdout_finish.
 * That function closes the descriptor, so it has to be the last call.
 */
#include "shared/posix/checked_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shared/posix/write_all.h"

namespace {

struct CheckedStdout {
    int error; // the first failure's errno; 0 while none
};

CheckedStdout checked;

} // namespace

bool checked_stdout_note_closed() {
    if (fcntl(STDOUT_FILENO, F_GETFD) == -1 && errno == EBADF) {
        checked.error = EBADF;
        return true;
    }
    return false;
}

void checked_stdout_write(const char *text) {
    if (checked.error == 0 && !write_all(STDOUT_FILENO, text, std::strlen(text))) {
        checked.error = errno;
    }
}

int checked_stdout_finish() {
    // Cleared because ferror may report a failure from an earlier call, with no errno set here;
    // EIO then takes its place.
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

int checked_stdout_answer(const char *program, const char *text, int failed_status) {
    checked_stdout_write(text);
    const int error = checked_stdout_finish();
    if (error == 0) {
        return 0;
    }
    std::fprintf(stderr, "%s: standard output: %s\n", program, std::strerror(error));
    return failed_status;
}
