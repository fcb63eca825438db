// The core's "%x" reader against the host's sscanf, and against the reading rule
// where the rule is precise about a corner.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/hex_reader.h"

namespace {

// What hex_read16 stored, or none; the place starts at a value no case reads.
std::optional<uint16_t> core_read(const char *text) {
    uint16_t value = 0x5A5A;
    if (!hex_read16(text, &value)) {
        EXPECT_EQ(value, 0x5A5A) << "stored without reading a number";
        return std::nullopt;
    }
    return value;
}

// sscanf "%x" into an unsigned, reduced to the low 16 bits a 16-bit place keeps.
std::optional<uint16_t> host_read(const char *text) {
    unsigned value = 0;
    if (std::sscanf(text, "%x", &value) != 1) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value & 0xFFFF);
}

TEST(HexReader, AgreesWithSscanf) {
    const char *const texts[] = {
        // digits, both cases, up to eight of them
        "0", "00", "7", "1f", "1F", "a", "FFFF", "ffff", "fFfF", "10000", "12345", "abcdef",
        "ABCDEF0", "12345678", "89abcdef", "0000ffff",
        // where the digits stop
        "12g", "1f ", "ff-1", "7\n", "0x12", "0X12", "0x0x", "00x1", "1x2",
        // blanks before the number
        " 7", "\t5", "  1f", "\n\r\v\f3", " -1",
        // signs
        "-1", "+a", "-0", "-FFFF", "-8000", "-0x1", "+0x10", "- 1", "+-1", "--1",
        // no number
        "", "  ", "\t", "+", "-", "g12", "x1", "G", "xyz", ".5", " +", "-g",
        // a 0 and an x with no digit after it reads as the 0
        "0x", "0X", "0xg", "-0x", "+0x", " 0x", "0x "};
    for (const char *text : texts) {
        SCOPED_TRACE(testing::Message() << '"' << text << '"');
        EXPECT_EQ(core_read(text), host_read(text));
    }
}

// The rule itself on the corners, independent of the host's library.
TEST(HexReader, FollowsTheReadingRule) {
    const struct {
        const char *text;
        std::optional<uint16_t> value;
    } cases[] = {
        {"1f", 0x001f},      {"-1", 0xffff},       {"-0x1", 0xffff},      {"0x12", 0x0012},
        {"12g", 0x0012},     {" 7", 0x0007},       {"\t5", 0x0005},       {"FFFF", 0xffff},
        {"+a", 0x000a},      {"12345678", 0x5678}, {"0x", 0x0000},        {"0X", 0x0000},
        {"0xg", 0x0000},     {"-0x", 0x0000},      {"", std::nullopt},    {"  ", std::nullopt},
        {"+", std::nullopt}, {"-", std::nullopt},  {"g12", std::nullopt}, {"x1", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(core_read(c.text), c.value);
    }
}

// Every byte, against the host's idea of a hex digit: the letter test folds case with a
// bit, which must not let in the characters next to the letters.
TEST(HexReader, DigitValueOfEveryByte) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const char text[] = {c, '\0'};
        const int expected =
            std::isxdigit(byte) != 0 ? static_cast<int>(std::strtol(text, nullptr, 16)) : -1;
        EXPECT_EQ(hex_digit(c), expected) << "byte " << byte;
    }
}

} // namespace
