// The settings-file text: what a file may hold, what it may not (with the line and the
// reason), and that what is written reads back to the same values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/fx_rows.h"
#include "fx/fx_settings.h"
#include "fx/fx_types.h"

namespace {

// What one reading gave. The line and message in error are compared only when ok is false; when it
// is true the tests look at settings alone.
struct Read {
    bool ok;
    FxSettings settings;
    FxSettingsError error;
};

// Reads text as a whole settings file. The error starts with a line and message that no case
// expects, so a refusal that forgets to set either one fails the comparison instead of passing on
// leftover data.
Read read(const std::string &text) {
    Read r;
    r.error = {12345, "untouched"};
    // The text goes in as a pointer and a length, not as a C string, so the NUL bytes of the
    // UTF-16 cases reach the reader.
    r.ok = fx_settings_read({text.data(), text.size()}, &r.settings, &r.error);
    return r;
}

// Collects the writer's output in a string. The writer hands over one character at a time with the
// context pointer it was given, here the address of text.
std::string written(const FxValues &values) {
    std::string text;
    fx_settings_write(
        values, [](void *s, char c) { static_cast<std::string *>(s)->push_back(c); }, &text);
    return text;
}

// Finds a register's row by searching the table for its id. An unknown id is recorded as a
// failure, but the test goes on with row 0, which is a real row, so later mismatches in that test
// may only follow from this one.
uint8_t row_of(uint16_t id) {
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        if (FxRegisterTable[row].id == id) {
            return row;
        }
    }
    ADD_FAILURE() << "no register " << std::hex << id;
    return 0;
}

TEST(SettingsText, RefusesBadFilesNamingTheLineAndTheFault) {
    const struct {
        const char *text;
        unsigned line;
        const char *message;
    } cases[] = {
        {"2404 0000\n", 1, "unknown register 2404"},
        {"2403 b488\n\n# again\n2403 b488\n", 4, "register 2403 already given on line 1"},
        {"2403 b488\n340C 1\n340c 2\n", 3, "register 340c already given on line 2"},
        {"2403 1b488\n", 1, "the value of register 2403 has more than 4 digits"},
        {"3409 0000e600\n", 1, "the value of register 3409 has more than 4 digits"},
        {"1409 000000000\n", 1, "the value of register 1409 has more than 8 digits"},
        {"2403\n", 1, "register 2403 has no value"},
        {"2403 # no value\n", 1, "register 2403 has no value"},
        {"2403 b4g8\n", 1, "the value of register 2403 is not hexadecimal"},
        {"2403 0xb488\n", 1, "the value of register 2403 is not hexadecimal"},
        {"2403 -1\n", 1, "the value of register 2403 is not hexadecimal"},
        {"2403 b488 b488\n", 1, "unexpected text after the value"},
        {"2403 b488 ; note\n", 1, "unexpected text after the value"},
        {"403 b488\n", 1, "a register id must be four hex digits"},
        {"02403 b488\n", 1, "a register id must be four hex digits"},
        {"24o3 b488\n", 1, "a register id must be four hex digits"},
        {"2403=b488\n", 1, "a register id must be four hex digits"},
        {"2403b488\n", 1, "a register id must be four hex digits"},
        {"reverb 2403 b488\n", 1, "a register id must be four hex digits"},
        {"# fine\r\n2403 b488\r\n\r\n\x01\r\n", 4, "a register id must be four hex digits"},
        // A CR that ends no line is a character like any other.
        {"2403 b488\r2405 a450\r", 1, "the value of register 2403 is not hexadecimal"},
        // A byte-order mark counts only at the start of the file.
        {"2403 b488\n\xef\xbb\xbf"
         "2405 a450\n",
         2, "a register id must be four hex digits"},
        {"\xef\xbb\xbf\xef\xbb\xbf"
         "2403 b488\n",
         1, "a register id must be four hex digits"},
    };
    for (const auto &c : cases) {
        const Read r = read(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_EQ(r.error.line, c.line) << c.text;
        EXPECT_STREQ(r.error.message, c.message) << c.text;
        for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
            EXPECT_FALSE(r.settings.given[row]) << "a refused file gives nothing: " << c.text;
        }
    }
}

// Windows Notepad saves "Unicode" as UTF-16 with a byte-order mark: refused as a whole,
// with what to do, rather than as a bad id on line 1.
TEST(SettingsText, RefusesUtf16TextSayingToSaveItAsPlainText) {
    // The explicit length of 10 keeps the NUL bytes, at the first of which a plain C string would
    // end. The literals are split after each \0 because a digit right behind it would be taken as
    // part of the octal escape.
    const std::string cases[] = {
        std::string("\xff\xfe"
                    "2\0"
                    "4\0"
                    "0\0"
                    "3\0",
                    10), // little-endian
        std::string("\xfe\xff\0"
                    "2\0"
                    "4\0"
                    "0\0"
                    "3",
                    10), // big-endian
        "\xff\xfe",
    };
    for (const std::string &text : cases) {
        const Read r = read(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error.line, 0u);
        EXPECT_STREQ(r.error.message, "UTF-16 text: save the file as plain text");
    }
}

// 4 KiB is the most a file may hold, comments and blanks included.
TEST(SettingsText, RefusesAFileLargerThan4KiB) {
    std::string text = "2403 b488\n#";
    // The comment is filled up to 4095 bytes and the line break makes 4096, which is still
    // accepted. The blank inserted below makes 4097; blanks before an id are allowed, so only the
    // size can be the reason for the refusal.
    text.resize(FX_SETTINGS_MAX_BYTES - 1, 'x');
    text += '\n';
    EXPECT_TRUE(read(text).ok);
    text.insert(0, " ");
    const Read r = read(text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.line, 0u);
    EXPECT_STREQ(r.error.message, "larger than 4096 bytes");
}

TEST(SettingsText, ReadsGoodFiles) {
    // Each case lists the registers the text gives, with their values; a register not listed must
    // come out as not given.
    const struct {
        const char *what;
        std::string text;
        std::vector<std::pair<uint16_t, uint32_t>> given;
    } cases[] = {
        {"empty", "", {}},
        {"blank lines and comments only", "\n  \t\n# only a comment\n\t# another\n", {}},
        {"one register, no line end", "2403 b488", {{0x2403, 0xB488}}},
        {"CR LF, upper case, any order",
         "361D 8365\r\n340C 031A\r\n2403 B4FF\r\n",
         {{0x361D, 0x8365}, {0x340C, 0x031A}, {0x2403, 0xB4FF}}},
        {"CR right before the end", "2403 b488\r", {{0x2403, 0xB488}}},
        {"blanks, tabs and comments after values",
         "  2403\t \tb488   # Reverb Volume\n\t3409 e610#chorus\n",
         {{0x2403, 0xB488}, {0x3409, 0xE610}}},
        {"fewer digits, 32-bit values in full",
         "2405 0\n1409 6e000\n140a 0000006D\n140d 00008000\n",
         {{0x2405, 0}, {0x1409, 0x0006E000}, {0x140A, 0x6D}, {0x140D, 0x8000}}},
        {"a comment may say anything", "# 2403 2403 \x01\xff\n2403 1 # 2403 2\n", {{0x2403, 1}}},
        {"DOS's end-of-file mark ends the text", "2403 b488\r\n\x1a garbage", {{0x2403, 0xB488}}},
        {"UTF-8 byte-order mark, as Windows Notepad saves",
         "\xef\xbb\xbf"
         "2403 001f\r\n",
         {{0x2403, 0x001F}}},
        {"a byte-order mark alone", "\xef\xbb\xbf", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Read r = read(c.text);
        ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message;
        // Starts all false, and only the listed rows are set. The flags need their own check
        // because a value cannot tell a register given as 0, such as 2405 in one case, from one
        // that is absent.
        bool expected_given[FX_REGISTER_COUNT] = {};
        for (const auto &[id, value] : c.given) {
            const uint8_t row = row_of(id);
            expected_given[row] = true;
            EXPECT_EQ(fx_row_value(r.settings.values, row), value) << std::hex << id;
        }
        for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
            EXPECT_EQ(r.settings.given[row], expected_given[row]) << unsigned{row};
        }
    }
}

// Applying puts the given rows over the values and leaves the others as they were.
TEST(SettingsText, ApplyChangesOnlyTheGivenRows) {
    FxValues values{};
    fx_set_chorus_type(values, 1);
    fx_set_reverb_type(values, 1);
    fx_set_eq(values, {0, 0});
    // A copy from before applying, the reference for the rows the file does not name.
    const FxValues before = values;
    // 1409 is 32 bits wide and takes all eight digits, while 361d is the last row, so the end of
    // the table is covered too.
    const Read r = read("1409 12345678\n2613 abcd\n361d 0001\n");
    ASSERT_TRUE(r.ok);
    fx_settings_apply(r.settings, values);
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const uint16_t id = FxRegisterTable[row].id;
        const uint32_t expected = id == 0x1409   ? 0x12345678
                                  : id == 0x2613 ? 0xABCD
                                  : id == 0x361D ? 0x0001
                                                 : fx_row_value(before, row);
        EXPECT_EQ(fx_row_value(values, row), expected) << std::hex << id;
    }
}

TEST(SettingsText, WritesTheTypesThenEveryRegisterInRowOrder) {
    FxValues values{};
    fx_set_chorus_type(values, 3);
    fx_set_reverb_type(values, 5);
    fx_set_eq(values, {FX_EQ_LEVEL_0DB, 9});
    // Row 0 now holds 0xFFFFe610, yet its line below must still read "3409 e610".
    values.chorus[0] |= 0xFFFF0000u; // a 16-bit row's high half is not the chip's
    // The summary begins with # so that the reader skips it as a comment. Values are lower case
    // and padded with zeros to the register's width: 4 digits for 16 bits, 8 for 32, as in "140a
    // 00000083".
    std::string expected = "# Chorus: Chorus 3, Reverb: Hall 2, EQ: bass 0 dB, treble +8 dB\n"
                           "3409 e610\n340c 031a\n3603 bc84\n1409 00000000\n140a 00000083\n"
                           "140d 00008000\n140e 00000000\n2403 b488\n2405 a470\n";
    const std::string text = written(values);
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // With the start compared above and the last line below, the count shows that there is one
    // line for each register after the summary; the values in between are left to the round trip
    // in the next test.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + FX_REGISTER_COUNT);
    EXPECT_EQ(text.substr(text.size() - 10), "361d 8365\n");
}

// What is written reads back to the values it was written from: factory types, custom
// values with every digit in use, and all bits set.
TEST(SettingsText, WrittenTextReadsBackToTheSameValues) {
    FxValues factory{};
    fx_set_chorus_type(factory, 8);
    fx_set_reverb_type(factory, 8);
    fx_set_eq(factory, {11, 0});
    FxValues digits{};
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const bool wide = FxRegisterTable[row].width == 32;
        // Subtracting the row makes every value different, so that two rows swapped in writing or
        // reading would show: row 0 gets 0xFEDC, row 1 0xFEDB, and row 3, which is 32 bits wide,
        // 0x89ABCDEC.
        fx_set_row_value(digits, row, (wide ? 0x89ABCDEFu : 0xFEDCu) - row);
    }
    FxValues ones{};
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        // A 16-bit row gets only 0xFFFF, since higher bits are not written and could not come
        // back.
        fx_set_row_value(ones, row, FxRegisterTable[row].width == 32 ? 0xFFFFFFFFu : 0xFFFFu);
    }
    for (const FxValues *values : {&factory, &digits, &ones}) {
        const std::string text = written(*values);
        const Read r = read(text);
        // The written text has to keep within the reader's size limit as well, summary line
        // included.
        ASSERT_TRUE(r.ok) << r.error.line << ": " << r.error.message << "\n" << text;
        // Starts from zeros, so whatever is found in it afterwards came from the text.
        FxValues back{};
        fx_settings_apply(r.settings, back);
        for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
            EXPECT_TRUE(r.settings.given[row]);
            EXPECT_EQ(fx_row_value(back, row), fx_row_value(*values, row)) << unsigned{row};
        }
        // Writing the values again also compares the summary line, which the reader skips and the
        // row checks above do not see.
        EXPECT_EQ(written(back), text);
    }
}

} // namespace
