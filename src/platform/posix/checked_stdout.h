// Standard output of a program whose output is the result (fxset's settings text): every
// write checked, and the final flush and close, so that a full disk or a closed file is
// reported rather than passed as success.
#pragma once

// Writes all of text to standard output; after a failure, nothing more.
void checked_stdout_write(const char *text);

// Flushes the C library's stdout and closes standard output. 0 when everything reached
// it, else the errno of the first failure (a write that took nothing is EIO).
int checked_stdout_finish();
