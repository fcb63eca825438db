// The pieces the core composes its messages from: numbers against the host's snprintf,
// texts as they stand, a user's text quoted, and the buffer a message is kept in.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/format.h"

namespace {

// The conversions come from a table, so they are not literals here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string host(const char *conversion, unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, conversion, value);
    return text;
}
#pragma GCC diagnostic pop

} // namespace

// The pieces a message is composed from without a variadic call: each number style
// against the printf conversion it stands for, and texts as they stand.
TEST(Format, PiecesAgreeWithSnprintf) {
    const struct {
        FormatNumber style;
        const char *conversion;
    } styles[] = {{FORMAT_DECIMAL, "%lu"},
                  {FORMAT_HEX2, "%02lx"},
                  {FORMAT_HEX4, "%04lx"},
                  {FORMAT_HEX8, "%08lx"}};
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

// A form's slots, each '%' and the character that names it, take the texts (as often as
// they come), the hex number and the decimal one; a text between single quotes is quoted.
// Every other character stands as it is, a digit after a slot and a '%' naming no slot
// too.
TEST(Format, AFormFillsItsNamedSlots) {
    const char *const texts[] = {"/C", "9", "a ", "chorus type", "x\ny"};
    const struct {
        const char *form;
        const char *expected;
    } cases[] = {
        {"", ""},
        {"no slot\tat all\n", "no slot\tat all\n"},
        {"not %3%4: \"%2\" (%1)\n", "not a chorus type: \"9\" (/C)\n"},
        {"%1%1%1", "/C/C/C"},
        {"%20 and %u0", "90 and 70"},
        {"not %3%4: '%2'", "not a chorus type: '9'"},
        {"'%5' and %5", "'x\\x0ay' and x\ny"},
        {"a quote 'alone' and '%1", "a quote 'alone' and '/C"},
        {"register %x, line %u", "register 3409, line 7"},
        {"%x%x", "34093409"},
        {"100% %6 %0 %X %", "100% %6 %0 %X %"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        std::string text;
        format_form(
            {[](void *context, char ch) { *static_cast<std::string *>(context) += ch; }, &text},
            c.form, {texts, format_quote_token, 0x3409, 7});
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

// A message kept in a buffer is ended after every piece and stops at the buffer's last
// byte, whatever comes after: a refusal's text never runs past its record.
TEST(Format, ABufferKeepsWhatFitsEndedByANul) {
    for (size_t room = 1; room <= 12; ++room) {
        SCOPED_TRACE(testing::Message() << "room " << room);
        char text[16];
        std::memset(text, '#', sizeof text);
        text[0] = '\0';
        FormatBuffer buffer = {text, text + room - 1};
        const FormatOut out = {format_buffer_put, &buffer};
        format_text(out, "line ");
        EXPECT_EQ(std::string(text), std::string("line ").substr(0, room - 1));
        format_number(out, 1234, FORMAT_DECIMAL);
        format_text(out, ".");
        EXPECT_EQ(std::string(text), std::string("line 1234.").substr(0, room - 1));
        for (size_t i = room; i < sizeof text; ++i) {
            EXPECT_EQ(text[i], '#') << "byte " << i;
        }
    }
}
