// The core's one way to compose a message: from pieces (a text, a number, a quoted
// text), each written to a sink, with no format string to read and no variadic call, as
// the DOS build's near calls need it (at most three arguments a call).
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef void (*FormatSink)(void *context, char c);

// Where the pieces go: a sink and its context.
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

// How a message quotes a text a user gave; format_quote_token and format_quote_path are
// format_quoted's ways, for a token and for a file's name.
typedef void (*FormatQuote)(const FormatOut &out, const char *text);
void format_quote_token(const FormatOut &out, const char *text);
void format_quote_path(const FormatOut &out, const char *text);

// What a form's slots stand for, each '%' and a character that names it: '1' to '5' the
// texts[0] to texts[4], quoted by quote between single quotes ('%1'); 'x' the number hex
// in four hex digits, 'u' the number decimal in decimal.
struct FormatSlots {
    const char *const *texts;
    FormatQuote quote;
    uint32_t hex;
    uint32_t decimal;
};
// The form as it stands but for its slots: "%1 needs %2" with the texts {"/C", "a chorus
// type"} gives "/C needs a chorus type"; "not a type: '%1'" with {"x\ny"} and
// format_quote_token gives "not a type: 'x\x0ay'"; "register %x, line %u" with hex 0x3409
// and decimal 7 gives "register 3409, line 7". Every other character stands as it is, and
// so does a '%' that names no slot.
void format_form(const FormatOut &out, const char *form, const FormatSlots &slots);

// A message into a buffer: the characters from at on, a NUL after each, so that the text
// is always ended; what comes once at has reached last (the buffer's last byte, kept for
// the NUL) is dropped.
struct FormatBuffer {
    char *at;
    char *last;
};
void format_buffer_put(void *context, char c);
