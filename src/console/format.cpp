/*
 * Turns texts, numbers and quoted user input into single characters, each handed to the caller's
 * sink, so no message is built up here first. Forms and quoted texts go through the same text and
 * number writers. The buffer sink at the end collects the characters in bounded memory.
 */
#include "console/format.h"

#include <stdint.h>

void format_text(const FormatOut &out, const char *text) {
    while (*text != '\0') {
        out.sink(out.context, *text++);
    }
}

void format_quoted(const FormatOut &out, const char *text, uint16_t limit) {
    out.sink(out.context, '\'');
    uint16_t i = 0;
    for (; text[i] != '\0' && i < limit; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            format_text(out, "\\x");
            format_number(out, c, FORMAT_HEX2);
        } else {
            out.sink(out.context, static_cast<char>(c));
        }
    }
    // The limit counts bytes read, not characters written: a 40-byte text at limit 40 stops on its
    // NUL and gets no dots.
    if (text[i] != '\0') {
        format_text(out, "...");
    }
    out.sink(out.context, '\'');
}

void format_quote_token(const FormatOut &out, const char *text) {
    format_quoted(out, text, FORMAT_QUOTE_TOKEN);
}

void format_quote_path(const FormatOut &out, const char *text) {
    format_quoted(out, text, FORMAT_QUOTE_PATH);
}

void format_form(const FormatOut &out, const char *form, const FormatSlots &slots) {
    for (; *form != '\0'; ++form) {
        // Each test stops at a NUL, so a form ending in '%' is not read past its end. The quote
        // function writes its own quotes, so the form's pair is skipped.
        if (form[0] == '\'' && form[1] == '%' && form[2] >= '1' && form[2] <= '5' &&
            form[3] == '\'') {
            slots.quote(out, slots.texts[form[2] - '1']);
            form += 3;
        } else if (form[0] == '%' && form[1] >= '1' && form[1] <= '5') {
            format_text(out, slots.texts[*++form - '1']);
        } else if (form[0] == '%' && form[1] == 'x') {
            format_number(out, slots.hex, FORMAT_HEX4);
            ++form;
        } else if (form[0] == '%' && form[1] == 'u') {
            format_number(out, slots.decimal, FORMAT_DECIMAL);
            ++form;
        } else {
            out.sink(out.context, *form);
        }
    }
}

void format_number(const FormatOut &out, uint32_t value, FormatNumber style) {
    const uint32_t base = style == FORMAT_DECIMAL ? 10 : 16;
    char digits[10]; // a number's digits, filled from the end
    char *first = digits + sizeof digits;
    unsigned length = 0;
    // The style's value is the least digit count: 0x0A as FORMAT_HEX2 gives "0a", 0x123 still
    // gives "123", and decimal 0 gives "0".
    do {
        *--first = "0123456789abcdef"[value % base];
        value /= base;
        ++length;
    } while (value != 0 || length < style);
    while (first != digits + sizeof digits) {
        out.sink(out.context, *first++);
    }
}

void format_buffer_put(void *context, char c) {
    FormatBuffer &buffer = *static_cast<FormatBuffer *>(context);
    if (buffer.at != buffer.last) {
        *buffer.at++ = c;
        *buffer.at = '\0';
    }
}
