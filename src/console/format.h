// The core's own formatted output: the subset of printf conversions the program uses.
// The flag '0', a field width, the length 'l', and u x s %. Any other conversion
// prints as it stands.
#pragma once
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

typedef void (*FormatSink)(void *context, char c);

// A message composed from pieces, as the DOS build's near calls need it: no variadic
// call, at most three arguments a call. The pieces go to a sink and its context.
struct FormatOut {
    FormatSink sink;
    void *context;
};
// The text as it stands.
void format_text(const FormatOut &out, const char *text);
// How format_number writes: in decimal (%u), or in lower-case hexadecimal zero-padded to
// 4 or 8 digits (%04x, %08lx).
enum FormatNumber : uint8_t { FORMAT_DECIMAL = 0, FORMAT_HEX4 = 4, FORMAT_HEX8 = 8 };
void format_number(const FormatOut &out, uint32_t value, FormatNumber style);
// The form as it stands, but for each control character '\1' to '\7' in it, which stands
// for the text texts[0] to texts[6]: "\1 needs \2" with {"/C", "a chorus type"}.
void format_form(const FormatOut &out, const char *form, const char *const *texts);

void format_to_sink(FormatSink sink, void *context, const char *format, va_list args);

// Like snprintf: writes at most size - 1 characters and a terminating NUL,
// returns the length the whole result would have.
size_t format_to_buffer(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
