// Standard output on POSIX: the text as it stands, "\n" a plain line feed.
#include "console/stdout_write.h"

#include <unistd.h>

#include <cstring>

#include "shared/posix/write_all.h"

void stdout_write(const char *text) {
    write_all(STDOUT_FILENO, text, std::strlen(text));
}
