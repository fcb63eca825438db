#include "console/format.h"

#include <stdint.h>

void format_to_sink(FormatSink sink, void *context, const char *format, va_list args) {
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink(context, *p);
            continue;
        }
        ++p;
        char pad = ' ';
        if (*p == '0') {
            pad = '0';
            ++p;
        }
        unsigned width = 0;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        const bool is_long = *p == 'l';
        if (is_long) {
            ++p;
        }
        char digits[24]; // a number's digits, filled from the end
        const char *text;
        unsigned length = 0;
        switch (*p) {
        case 'u':
        case 'x': {
            unsigned long value =
                is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
            const unsigned base = *p == 'u' ? 10 : 16;
            char *first = digits + sizeof digits;
            do {
                *--first = "0123456789abcdef"[value % base];
                value /= base;
                ++length;
            } while (value != 0);
            text = first;
            break;
        }
        case 's':
            text = va_arg(args, const char *);
            if (text == nullptr) {
                text = "(null)";
            }
            if (width == 0) {
                // Nothing to pad: the text goes out as it is read, unmeasured.
                while (*text != '\0') {
                    sink(context, *text++);
                }
                continue;
            }
            while (text[length] != '\0') {
                ++length;
            }
            pad = ' ';
            break;
        case '%':
            sink(context, '%');
            continue;
        case '\0':
            return;
        default:
            sink(context, '%');
            sink(context, *p);
            continue;
        }
        for (; width > length; --width) {
            sink(context, pad);
        }
        while (length-- > 0) {
            sink(context, *text++);
        }
    }
}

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
    if (text[i] != '\0') {
        format_text(out, "...");
    }
    out.sink(out.context, '\'');
}

void format_form(const FormatOut &out, const char *form, const char *const *texts) {
    for (; *form != '\0'; ++form) {
        if (form[0] == '\'' && form[1] >= '\1' && form[1] <= '\7' && form[2] == '\'') {
            format_quoted(out, texts[form[1] - '\1'], FORMAT_QUOTE_TOKEN);
            form += 2;
        } else if (*form >= '\1' && *form <= '\7') {
            format_text(out, texts[*form - '\1']);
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
    do {
        *--first = "0123456789abcdef"[value % base];
        value /= base;
        ++length;
    } while (value != 0 || length < style);
    while (first != digits + sizeof digits) {
        out.sink(out.context, *first++);
    }
}

namespace {

struct BufferSink {
    char *buffer;
    size_t size;
    size_t length;
};

void buffer_put(void *context, char c) {
    BufferSink *sink = static_cast<BufferSink *>(context);
    if (sink->length + 1 < sink->size) {
        sink->buffer[sink->length] = c;
    }
    ++sink->length;
}

} // namespace

size_t format_to_buffer(char *buffer, size_t size, const char *format, ...) {
    BufferSink sink = {buffer, size, 0};
    va_list args;
    va_start(args, format);
    format_to_sink(buffer_put, &sink, format, args);
    va_end(args);
    if (size > 0) {
        buffer[sink.length < size ? sink.length : size - 1] = '\0';
    }
    return sink.length;
}
