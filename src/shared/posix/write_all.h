// Writes all of a text to a file descriptor, again after an interrupted or partial
// write; false when the descriptor refuses the rest, with errno saying why.
#pragma once
#include <stddef.h>

bool write_all(int fd, const char *text, size_t length);
