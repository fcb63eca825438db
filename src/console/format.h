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
// 2, 4 or 8 digits (%02x, %04x, %08lx).
enum FormatNumber : uint8_t {
    FORMAT_DECIMAL = 0,
    FORMAT_HEX2 = 2,
    FORMAT_HEX4 = 4,
    FORMAT_HEX8 = 8
};
void format_number(const FormatOut &out, uint32_t value, FormatNumber style);

// How much of a text a message repeats: a token or an option's value, a file name.
enum : uint16_t { FORMAT_QUOTE_TOKEN = 40, FORMAT_QUOTE_PATH = 256 };
// A text a user gave, between single quotes and fit for one line of a console that shows
// every other byte as a character (DOS's, code page 437): a control character (below
// 20h, and 7Fh) as \xNN; after the first limit bytes of text, "..." for the rest. A
// backslash stays as it is: on DOS it is the path's separator. (The host programs quote
// as their terminals need, message_quote.)
void format_quoted(const FormatOut &out, const char *text, uint16_t limit);

// The form as it stands, but for each control character '\1' to '\7' in it, which stands
// for the text texts[0] to texts[6]: "\1 needs \2" with {"/C", "a chorus type"}. Between
// single quotes in the form, the text is quoted (format_quoted, FORMAT_QUOTE_TOKEN):
// "not a type: '\1'" with {"x\ny"} gives "not a type: 'x\x0ay'".
void format_form(const FormatOut &out, const char *form, const char *const *texts);

void format_to_sink(FormatSink sink, void *context, const char *format, va_list args);

// Like snprintf: writes at most size - 1 characters and a terminating NUL,
// returns the length the whole result would have.
size_t format_to_buffer(char *buffer, size_t size, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
