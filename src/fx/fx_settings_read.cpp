// Reading the settings file: line by line, every rule checked before anything is kept.
#include "console/hex_reader.h"
#include "fx/fx_rows.h"
#include "fx/fx_settings.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// A line being read, from `at` to its end (the line end itself not included), and the
// field last taken from it: the characters up to the next blank, '#' or the end.
struct Line {
    const char *at;
    const char *end;
    size_t length;  // 0 when the line (before any comment) had no more fields
    bool hex;       // every character a hex digit
    uint32_t value; // its number when hex and at most eight digits
};

// Skips blanks, then takes the next field and reads it as a hex number; true when there
// was one.
bool next_field(Line &line) {
    while (line.at != line.end && is_blank(*line.at)) {
        ++line.at;
    }
    line.length = 0;
    line.hex = true;
    line.value = 0;
    while (line.at != line.end && !is_blank(*line.at) && *line.at != '#') {
        const int8_t digit = hex_digit(*line.at++);
        line.hex = line.hex && digit >= 0;
        line.value = line.value << 4 | static_cast<uint8_t>(digit & 0xF);
        ++line.length;
    }
    return line.length != 0;
}

// A file a reader takes has at most one line a byte and one more.
static_assert(FX_SETTINGS_MAX_BYTES + 1 <= UINT16_MAX, "a line's number is a uint16_t");

struct Reader {
    FxSettings *settings;
    FxSettingsError *error;
    uint16_t given_on[FX_REGISTER_COUNT]; // the line that gave each row, 0 for none
    unsigned line;                        // being read; 0 for the file as a whole
    uint32_t id;                          // the register the line names
};

// Refuses the line being read with the message of the form (format_form): %x in it stands
// for the register's id in four hex digits, %u for the number in decimal. False, for the
// caller to return.
bool refuse(Reader &reader, const char *form, uint32_t number) {
    FxSettingsError &error = *reader.error;
    error.line = reader.line;
    error.message[0] = '\0';
    FormatBuffer message = {error.message, error.message + sizeof error.message - 1};
    format_form({format_buffer_put, &message}, form,
                {nullptr, format_quote_token, reader.id, number});
    return false;
}

bool read_line(Reader &reader, Line &line, unsigned number) {
    reader.line = number;
    if (!next_field(line)) {
        return true; // blank, or a comment only
    }
    if (line.length != 4 || !line.hex) {
        return refuse(reader, "a register id must be four hex digits", 0);
    }
    reader.id = line.value;
    uint8_t row = 0;
    while (row < FX_REGISTER_COUNT && FxRegisterTable[row].id != reader.id) {
        ++row;
    }
    if (row == FX_REGISTER_COUNT) {
        return refuse(reader, "unknown register %x", 0);
    }
    if (reader.given_on[row] != 0) {
        return refuse(reader, "register %x already given on line %u", reader.given_on[row]);
    }
    if (!next_field(line)) {
        return refuse(reader, "register %x has no value", 0);
    }
    if (!line.hex) {
        return refuse(reader, "the value of register %x is not hexadecimal", 0);
    }
    const uint32_t digits = FxRegisterTable[row].width / 4u;
    if (line.length > digits) {
        return refuse(reader, "the value of register %x has more than %u digits", digits);
    }
    const uint32_t value = line.value;
    // After the value only blanks and a comment may follow: no further field.
    if (next_field(line)) {
        return refuse(reader, "unexpected text after the value", 0);
    }
    reader.given_on[row] = static_cast<uint16_t>(number);
    reader.settings->given[row] = true;
    fx_set_row_value(reader.settings->values, row, value);
    return true;
}

} // namespace

bool fx_settings_read(const FxSettingsText &file, FxSettings *settings, FxSettingsError *error) {
    const char *text = file.bytes;
    size_t length = file.length;
    // Nothing given: every row 0 and not given, no line seen.
    *settings = FxSettings{};
    Reader reader = {};
    reader.settings = settings;
    reader.error = error;
    if (length > FX_SETTINGS_MAX_BYTES) {
        return refuse(reader, "larger than %u bytes", FX_SETTINGS_MAX_BYTES);
    }
    // Windows editors may put a byte-order mark before the text: UTF-8's is skipped, and
    // UTF-16's (either order) shows text this reader cannot take.
    if (length >= 2 &&
        ((text[0] == '\xff' && text[1] == '\xfe') || (text[0] == '\xfe' && text[1] == '\xff'))) {
        return refuse(reader, "UTF-16 text: save the file as plain text", 0);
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
        Line line = {start, line_end, 0, true, 0};
        if (!read_line(reader, line, number)) {
            *settings = FxSettings{};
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
