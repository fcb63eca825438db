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
bool read_hex(const Field &field, size_t max_digits, uint32_t *value) {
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

bool all_hex(const Field &field) {
    for (size_t i = 0; i < field.length; ++i) {
        if (hex_digit(field.text[i]) < 0) {
            return false;
        }
    }
    return true;
}

// The refusal's message, filled a piece at a time; it always ends with a NUL.
struct MessageSink {
    char *at;
    char *last;
};

void put_message(void *context, char c) {
    MessageSink &sink = *static_cast<MessageSink *>(context);
    if (sink.at != sink.last) {
        *sink.at++ = c;
        *sink.at = '\0';
    }
}

struct Reader {
    FxSettings *settings;
    FxSettingsError *error;
    unsigned given_on[FX_REGISTER_COUNT]; // the line that gave each row, 0 for none
    unsigned line;                        // being read; 0 for the file as a whole
    MessageSink message;
    FormatOut out; // the refusal's further pieces, after refuse or refuse_register
};

// Refuses the line being read: the message's first piece. False, for the caller to return.
bool refuse(Reader &reader, const char *text) {
    reader.error->line = reader.line;
    reader.message = {reader.error->message,
                      reader.error->message + sizeof reader.error->message - 1};
    reader.error->message[0] = '\0';
    format_text(reader.out, text);
    return false;
}

// refuse, naming a register: the text, then its id as four hex digits.
bool refuse_register(Reader &reader, const char *text, uint32_t id) {
    refuse(reader, text);
    format_number(reader.out, id, FORMAT_HEX4);
    return false;
}

bool read_line(Reader &reader, Line &line, unsigned number) {
    reader.line = number;
    const Field id_field = next_field(line);
    if (id_field.length == 0) {
        return true; // blank, or a comment only
    }
    uint32_t id = 0;
    if (id_field.length != 4 || !read_hex(id_field, 4, &id)) {
        return refuse(reader, "a register id must be four hex digits");
    }
    uint8_t row = 0;
    while (row < FX_REGISTER_COUNT && FxRegisterTable[row].id != id) {
        ++row;
    }
    if (row == FX_REGISTER_COUNT) {
        return refuse_register(reader, "unknown register ", id);
    }
    if (reader.given_on[row] != 0) {
        refuse_register(reader, "register ", id);
        format_text(reader.out, " already given on line ");
        format_number(reader.out, reader.given_on[row], FORMAT_DECIMAL);
        return false;
    }
    const Field value_field = next_field(line);
    if (value_field.length == 0) {
        refuse_register(reader, "register ", id);
        format_text(reader.out, " has no value");
        return false;
    }
    if (!all_hex(value_field)) {
        refuse_register(reader, "the value of register ", id);
        format_text(reader.out, " is not hexadecimal");
        return false;
    }
    const size_t digits = FxRegisterTable[row].width / 4;
    uint32_t value = 0;
    if (!read_hex(value_field, digits, &value)) {
        refuse_register(reader, "the value of register ", id);
        format_text(reader.out, " has more than ");
        format_number(reader.out, static_cast<uint32_t>(digits), FORMAT_DECIMAL);
        format_text(reader.out, " digits");
        return false;
    }
    skip_blanks(line);
    if (line.at != line.end && *line.at != '#') {
        return refuse(reader, "unexpected text after the value");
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
    reader.line = 0;
    reader.out = {put_message, &reader.message};
    clear(reader);
    if (length > FX_SETTINGS_MAX_BYTES) {
        refuse(reader, "larger than ");
        format_number(reader.out, FX_SETTINGS_MAX_BYTES, FORMAT_DECIMAL);
        format_text(reader.out, " bytes");
        return false;
    }
    // Windows editors may put a byte-order mark before the text: UTF-8's is skipped, and
    // UTF-16's (either order) shows text this reader cannot take.
    if (length >= 2 &&
        ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff'))) {
        return refuse(reader, "UTF-16 text: save the file as plain text");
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
        Line line = {start, line_end};
        if (!read_line(reader, line, number)) {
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
