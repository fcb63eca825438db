// Standard output of a program whose output is the result (fxset's settings text): every
// write checked, and the final flush and close, so that a full disk or a closed file is
// reported rather than passed as success.
#pragma once

// To be called before anything opens a file (before standard_descriptors_open puts
// /dev/null in its place): whether standard output is closed (">&-"). When it is, every
// write through here fails as a write to it would have (EBADF). True when closed.
bool checked_stdout_note_closed();

// Writes all of text to standard output; after a failure, nothing more.
void checked_stdout_write(const char *text);

// Flushes the C library's stdout and closes standard output. 0 when everything reached
// it, else the errno of the first failure (a write that took nothing is EIO).
int checked_stdout_finish();

// A program's --help or --version: text written and standard output closed. 0, or, after
// "program: standard output: " and the reason on standard error, failed_status.
int checked_stdout_answer(const char *program, const char *text, int failed_status);
