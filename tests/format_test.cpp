// The core's formatter against the host's snprintf, on the formats the program uses
// and the flag, widths and conversions the formatter accepts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/format.h"

namespace {

// The formats come from tables, so they are not literals here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

template <typename... Args> std::string host(const char *format, Args... args) {
    char text[128];
    const int length = std::snprintf(text, sizeof text, format, args...);
    EXPECT_GE(length, 0);
    EXPECT_LT(static_cast<size_t>(length), sizeof text);
    return text;
}

template <typename... Args> std::string core(const char *format, Args... args) {
    char text[128];
    const size_t length = format_to_buffer(text, sizeof text, format, args...);
    EXPECT_LT(length, sizeof text);
    EXPECT_EQ(std::strlen(text), length);
    return text;
}

#pragma GCC diagnostic pop

// Every format of a list with every value of a list.
template <typename Value, size_t F, size_t V>
void expect_agreement(const char *const (&formats)[F], const Value (&values)[V]) {
    for (const char *format : formats) {
        for (const Value value : values) {
            SCOPED_TRACE(testing::Message() << '"' << format << "\" with " << value);
            EXPECT_EQ(core(format, value), host(format, value));
        }
    }
}

TEST(Format, AgreesWithSnprintf) {
    const char *const unsigned_formats[] = {"%04x", "%x",  "%4x",   "%08x",
                                            "%u",   "%3u", "%010u", "[%04x]\r\n"};
    const unsigned unsigned_values[] = {0, 0x1f, 0xb000, 0xffff, 7, 0x10000, UINT_MAX};
    expect_agreement(unsigned_formats, unsigned_values);

    const char *const long_formats[] = {"%03lu", "%05lu", "%lu",    "%lx",
                                        "%08lx", "%7lu|", "P%03lu "};
    const unsigned long long_values[] = {0, 7, 32, 128, 255, 53248, 65535, 4294967295UL};
    expect_agreement(long_formats, long_values);

    const char *const text_formats[] = {"%s", "[%s]", "%8s|", "%2s", "%s\r\n"};
    const char *const text_values[] = {"", "Chorus", "FX Processor updated!", "a\tb"};
    expect_agreement(text_formats, text_values);

    // Texts without a conversion print as they stand, "\r" and "\n" included.
    for (const char *text : {"", "plain", "\r\n", "\r", "\n\n", "100%%", "%%%%", "a%%b"}) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        EXPECT_EQ(core(text), host(text));
    }

    // Several conversions in one format take their arguments in order.
    EXPECT_EQ(core("%s %04x %03lu%%\r\n", "Reverb", 0x1fu, 128UL),
              host("%s %04x %03lu%%\r\n", "Reverb", 0x1fu, 128UL));
    EXPECT_EQ(core("%5u%lx%3s", 9u, 0xdeadbeefUL, "z"), host("%5u%lx%3s", 9u, 0xdeadbeefUL, "z"));
}

// The program uses no other conversion; one outside the subset is printed as it stands
// and takes no argument.
TEST(Format, ConversionsOutsideTheSubsetPrintAsTheyStand) {
    EXPECT_EQ(core("%d|%c|%X|%s", "text"), "%d|%c|%X|text");
    EXPECT_EQ(core("%-4u"), "%-4u");
}

TEST(Format, BufferTruncatesLikeSnprintf) {
    const char *const format = "%s=%05lu";
    const char *const name = "pitch";
    const unsigned long value = 53248;
    const std::string whole = host(format, name, value);

    for (size_t size = 0; size <= whole.size() + 2; ++size) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        // Both buffers start filled with a guard byte; nothing at or past size may change.
        char expected[32];
        char actual[32];
        std::memset(expected, '#', sizeof expected);
        std::memset(actual, '#', sizeof actual);
        const int host_length = std::snprintf(expected, size, format, name, value);
        const size_t core_length = format_to_buffer(actual, size, format, name, value);
        EXPECT_EQ(core_length, static_cast<size_t>(host_length));
        EXPECT_EQ(std::string(actual, sizeof actual), std::string(expected, sizeof expected));
    }

    // Size 0 writes nothing, so no buffer is needed at all.
    EXPECT_EQ(format_to_buffer(nullptr, 0, format, name, value), whole.size());
}

} // namespace

// The pieces a message is composed from without a variadic call: each number style
// against the printf conversion it stands for, and texts as they stand.
TEST(Format, PiecesAgreeWithSnprintf) {
    const struct {
        FormatNumber style;
        const char *conversion;
    } styles[] = {{FORMAT_DECIMAL, "%lu"}, {FORMAT_HEX4, "%04lx"}, {FORMAT_HEX8, "%08lx"}};
    std::string text;
    const FormatOut out = {[](void *context, char c) { *static_cast<std::string *>(context) += c; },
                           &text};
    for (const auto &style : styles) {
        for (const uint32_t value : {0u, 7u, 0x1fu, 127u, 0xb000u, 0xffffu, 0x10000u, UINT32_MAX}) {
            SCOPED_TRACE(testing::Message() << style.conversion << " with " << value);
            text.clear();
            format_number(out, value, style.style);
            EXPECT_EQ(text, host(style.conversion, static_cast<unsigned long>(value)));
        }
    }
    text.clear();
    for (const char *piece : {"FX Processor set: ", "", "line ", "\r\n"}) {
        format_text(out, piece);
    }
    EXPECT_EQ(text, "FX Processor set: line \r\n");
}

// A form's markers \1 to \7 take the texts in their order, as often as they come; every
// other character, the line end and the tab included, stands as it is.
TEST(Format, AFormTakesItsTextsAtTheirMarkers) {
    const char *const texts[] = {"/C", "9", "a ", "chorus type", "", "six", "seven"};
    const struct {
        const char *form;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"no marker\tat all\n", "no marker\tat all\n"},
        {"not \3\4: \"\2\" (\1)\n", "not a chorus type: \"9\" (/C)\n"},
        {"\1\1\5\1", "/C/C/C"},
        {"\6 \7.", "six seven."},
        {"\x08\x7f", "\x08\x7f"},
        {"not \3\4: '\2'", "not a chorus type: '9'"},
        {"'\1' '\6'.", "'/C' 'six'."},
        {"a quote 'alone' and '\1", "a quote 'alone' and '/C"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        std::string text;
        format_form(
            {[](void *context, char ch) { *static_cast<std::string *>(context) += ch; }, &text},
            c.form, texts);
        EXPECT_EQ(text, c.expected);
    }
}

namespace {

std::string quoted(const std::string &text, uint16_t limit) {
    std::string line;
    format_quoted(
        {[](void *context, char ch) { *static_cast<std::string *>(context) += ch; }, &line},
        text.c_str(), limit);
    return line;
}

} // namespace

// A quoted text stays on one line and can change nothing on the console: every control
// character escaped, whatever else as it is (code page 437 shows it), a long text cut
// after the limit with its end marked.
TEST(Format, QuotedTextsAreOneLineOfCharacters) {
    const struct {
        std::string text;
        uint16_t limit;
        std::string expected;
    } cases[] = {
        {"", 40, "''"},
        {"HALL.FX", 40, "'HALL.FX'"},
        {"C:\\FX\\HALL.FX", 40, "'C:\\FX\\HALL.FX'"},
        {"a\nb\r\tc", 40, "'a\\x0ab\\x0d\\x09c'"},
        {"\x1b]0;owned\x07", 40, "'\\x1b]0;owned\\x07'"},
        {"\x01\x1f\x20\x7e\x7f", 40, "'\\x01\\x1f ~\\x7f'"},
        {"\x80\x9b\xe9\xff", 40, "'\x80\x9b\xe9\xff'"},
        {"abcd", 4, "'abcd'"},
        {"abcde", 4, "'abcd...'"},
        {"\n\n\n\n\n", 2, "'\\x0a\\x0a...'"},
        {std::string(5000, 'n'), FORMAT_QUOTE_PATH, "'" + std::string(256, 'n') + "...'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(quoted(c.text, c.limit), c.expected);
    }
}
