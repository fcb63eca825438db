// The core's own formatted output: the subset of printf conversions the program uses.
// The flag '0', a field width, the length 'l', and u x s %. Any other conversion
// prints as it stands.
#pragma once
#include <stdarg.h>
#include <stddef.h>

typedef void (*FormatSink)(void *context, char c);

void format_to_sink(FormatSink sink, void *context, const char *format, va_list args);

// Like snprintf: writes at most size - 1 characters and a terminating NUL,
// returns the length the whole result would have.
size_t format_to_buffer(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
