#include "console/format.h"

#include <stdint.h>

namespace {

struct FieldSpec {
    bool left;
    bool zero;
    unsigned width;
};

void emit_repeated(FormatSink sink, void *context, char c, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        sink(context, c);
    }
}

// Digits of value in the given base, least significant first; returns their count.
unsigned to_digits(unsigned long value, unsigned base, bool upper, char *digits) {
    const char *set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    unsigned count = 0;
    do {
        digits[count++] = set[value % base];
        value /= base;
    } while (value != 0);
    return count;
}

void emit_number(FormatSink sink, void *context, const FieldSpec &field, bool negative,
                 unsigned long magnitude, unsigned base, bool upper) {
    char digits[24];
    const unsigned count = to_digits(magnitude, base, upper, digits);
    const unsigned length = count + (negative ? 1 : 0);
    const unsigned pad = field.width > length ? field.width - length : 0;
    if (!field.left && !field.zero) {
        emit_repeated(sink, context, ' ', pad);
    }
    if (negative) {
        sink(context, '-');
    }
    if (!field.left && field.zero) {
        emit_repeated(sink, context, '0', pad);
    }
    for (unsigned i = count; i > 0; --i) {
        sink(context, digits[i - 1]);
    }
    if (field.left) {
        emit_repeated(sink, context, ' ', pad);
    }
}

void emit_text(FormatSink sink, void *context, const FieldSpec &field, const char *text) {
    unsigned length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    const unsigned pad = field.width > length ? field.width - length : 0;
    if (!field.left) {
        emit_repeated(sink, context, ' ', pad);
    }
    for (unsigned i = 0; i < length; ++i) {
        sink(context, text[i]);
    }
    if (field.left) {
        emit_repeated(sink, context, ' ', pad);
    }
}

} // namespace

void format_to_sink(FormatSink sink, void *context, const char *format, va_list args) {
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            sink(context, *p);
            continue;
        }
        ++p;
        FieldSpec field = {false, false, 0};
        for (;; ++p) {
            if (*p == '-') {
                field.left = true;
            } else if (*p == '0') {
                field.zero = true;
            } else {
                break;
            }
        }
        while (*p >= '0' && *p <= '9') {
            field.width = field.width * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        bool is_long = false;
        if (*p == 'l') {
            is_long = true;
            ++p;
        }
        switch (*p) {
        case 'd':
        case 'i': {
            const long value = is_long ? va_arg(args, long) : va_arg(args, int);
            const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value)
                                                      : static_cast<unsigned long>(value);
            emit_number(sink, context, field, value < 0, magnitude, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            const unsigned long value =
                is_long ? va_arg(args, unsigned long) : va_arg(args, unsigned int);
            emit_number(sink, context, field, false, value, *p == 'u' ? 10 : 16, *p == 'X');
            break;
        }
        case 'c': {
            const char text[2] = {static_cast<char>(va_arg(args, int)), '\0'};
            emit_text(sink, context, field, text);
            break;
        }
        case 's': {
            const char *text = va_arg(args, const char *);
            emit_text(sink, context, field, text != nullptr ? text : "(null)");
            break;
        }
        case '%':
            sink(context, '%');
            break;
        case '\0':
            return;
        default:
            // Unknown conversions print as they stand.
            sink(context, '%');
            sink(context, *p);
            break;
        }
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
