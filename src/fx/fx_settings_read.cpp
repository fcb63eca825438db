// Reading the settings file: line by line, every rule checked before anything is kept.
#include "console/hex_reader.h"
#include "fx/fx_rows.h"
#include "fx/fx_settings.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A field: the characters up to the next blank, '#' or the end of the line.
struct Field {
    const char *text;
    size_t length;
};

struct Line {
    const char *at;
    const char *end;
};

void skip_blanks(Line &line) {
    while (line.at != line.end && is_blank(*line.at)) {
        ++line.at;
    }
}

// Skips blanks, then takes the next field; an empty field when the line (before any
// comment) has no more.
Field next_field(Line &line) {
    skip_blanks(line);
    Field field = {line.at, 0};
    while (line.at != line.end && !is_blank(*line.at) && *line.at != '#') {
        ++line.at;
        ++field.length;
    }
    return field;
}

// The field's number when it is 1 to max_digits hex digits.
bool read_hex(Field field, size_t max_digits, uint32_t *value) {
    if (field.length == 0 || field.length > max_digits) {
        return false;
    }
    uint32_t number = 0;
    for (size_t i = 0; i < field.length; ++i) {
        const int digit = hex_digit(field.text[i]);
        if (digit < 0) {
            return false;
        }
        number = number << 4 | static_cast<uint32_t>(digit);
    }
    *value = number;
    return true;
}

bool all_hex(Field field) {
    for (size_t i = 0; i < field.length; ++i) {
        if (hex_digit(field.text[i]) < 0) {
            return false;
        }
    }
    return true;
}

struct Reader {
    FxSettings *settings;
    FxSettingsError *error;
    unsigned given_on[FX_REGISTER_COUNT]; // the line that gave each row, 0 for none
};

bool refuse(Reader &reader, unsigned line, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

bool refuse(Reader &reader, unsigned line, const char *format, ...) {
    reader.error->line = line;
    va_list args;
    va_start(args, format);
    struct Sink {
        char *at;
        char *last;
        static void put(void *context, char c) {
            Sink &sink = *static_cast<Sink *>(context);
            if (sink.at != sink.last) {
                *sink.at++ = c;
            }
        }
    } sink = {reader.error->message, reader.error->message + sizeof reader.error->message - 1};
    format_to_sink(Sink::put, &sink, format, args);
    *sink.at = '\0';
    va_end(args);
    return false;
}

bool read_line(Reader &reader, Line line, unsigned number) {
    const Field id_field = next_field(line);
    if (id_field.length == 0) {
        return true; // blank, or a comment only
    }
    uint32_t id = 0;
    if (id_field.length != 4 || !read_hex(id_field, 4, &id)) {
        return refuse(reader, number, "a register id must be four hex digits");
    }
    uint8_t row = 0;
    while (row < FX_REGISTER_COUNT && FxRegisterTable[row].id != id) {
        ++row;
    }
    if (row == FX_REGISTER_COUNT) {
        return refuse(reader, number, "unknown register %04x", static_cast<unsigned>(id));
    }
    const unsigned id_shown = static_cast<unsigned>(id);
    if (reader.given_on[row] != 0) {
        return refuse(reader, number, "register %04x already given on line %u", id_shown,
                      reader.given_on[row]);
    }
    const Field value_field = next_field(line);
    if (value_field.length == 0) {
        return refuse(reader, number, "register %04x has no value", id_shown);
    }
    if (!all_hex(value_field)) {
        return refuse(reader, number, "the value of register %04x is not hexadecimal", id_shown);
    }
    const size_t digits = FxRegisterTable[row].width / 4;
    uint32_t value = 0;
    if (!read_hex(value_field, digits, &value)) {
        return refuse(reader, number, "the value of register %04x has more than %u digits",
                      id_shown, static_cast<unsigned>(digits));
    }
    skip_blanks(line);
    if (line.at != line.end && *line.at != '#') {
        return refuse(reader, number, "unexpected text after the value");
    }
    reader.given_on[row] = number;
    reader.settings->given[row] = true;
    fx_set_row_value(reader.settings->values, row, value);
    return true;
}

// Nothing given: every row 0 and not given, no line seen.
void clear(Reader &reader) {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        fx_set_row_value(reader.settings->values, row, 0);
        reader.settings->given[row] = false;
        reader.given_on[row] = 0;
    }
}

} // namespace

bool fx_settings_read(const char *text, size_t length, FxSettings *settings,
                      FxSettingsError *error) {
    Reader reader;
    reader.settings = settings;
    reader.error = error;
    clear(reader);
    if (length > FX_SETTINGS_MAX_BYTES) {
        return refuse(reader, 0, "larger than %u bytes", FX_SETTINGS_MAX_BYTES);
    }
    // Windows editors may put a byte-order mark before the text: UTF-8's is skipped, and
    // UTF-16's (either order) shows text this reader cannot take.
    if (length >= 2 &&
        ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff'))) {
        return refuse(reader, 0, "UTF-16 text: save the file as plain text");
    }
    if (length >= 3 && text[0] == '\xef' && text[1] == '\xbb' && text[2] == '\xbf') {
        text += 3;
        length -= 3;
    }
    // DOS's end-of-file mark, which DOS editors may leave after the last line, ends the
    // text.
    const char *end = text;
    while (end != text + length && *end != '\x1a') {
        ++end;
    }
    unsigned number = 1;
    for (const char *start = text; start != end; ++number) {
        const char *stop = start;
        while (stop != end && *stop != '\n') {
            ++stop;
        }
        // A CR before the LF (or the end of the text) belongs to the line end.
        const char *line_end = stop;
        if (line_end != start && line_end[-1] == '\r') {
            --line_end;
        }
        if (!read_line(reader, Line{start, line_end}, number)) {
            clear(reader);
            return false;
        }
        start = stop == end ? end : stop + 1;
    }
    return true;
}

void fx_settings_apply(const FxSettings &settings, FxValues &values) {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        if (settings.given[row]) {
            fx_set_row_value(values, row, fx_row_value(settings.values, row));
        }
    }
}
