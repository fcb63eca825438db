// FXSET's arguments on DOS and on Linux, and the split of a DOS command tail into words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fx/fx_types.h"
#include "shell/fxset_args.h"

namespace {

enum : uint8_t { NONE = FX_EQ_NO_LEVEL, CUSTOM = FX_TYPE_CUSTOM };

struct Expected {
    const char *file;
    uint8_t chorus, reverb, bass, treble;
    bool help, version, force;
};

const Expected nothing = {nullptr, CUSTOM, CUSTOM, NONE, NONE, false, false, false};

Expected with_file(const char *file) {
    Expected e = nothing;
    e.file = file;
    return e;
}

Expected with(uint8_t chorus, uint8_t reverb, uint8_t bass, uint8_t treble,
              const char *file = nullptr) {
    return {file, chorus, reverb, bass, treble, false, false, false};
}

Expected flags(bool help, bool version, bool force) {
    Expected e = nothing;
    e.help = help;
    e.version = version;
    e.force = force;
    return e;
}

Expected forced(Expected e) {
    e.force = true;
    return e;
}

TEST(FxsetArgs, GoodArgumentLists) {
    const struct {
        FxsetDialect dialect;
        std::vector<const char *> words;
        Expected expected;
    } cases[] = {
        {FXSET_DOS, {}, nothing},
        {FXSET_DOS, {"C:\\FX\\MYHALL.FX"}, with_file("C:\\FX\\MYHALL.FX")},
        {FXSET_DOS, {"/C", "3", "/R", "5", "/B", "0", "/T", "+8"}, with(3, 5, 5, 9)},
        {FXSET_DOS, {"/c", "chorus3", "/r", "Hall 2", "-b", "8", "-T", "-4"}, with(3, 5, 9, 3)},
        {FXSET_DOS, {"/R", "hall2"}, with(CUSTOM, 5, NONE, NONE)},
        {FXSET_DOS, {"/R", "  PANNING  delay "}, with(CUSTOM, 8, NONE, NONE)},
        {FXSET_DOS, {"/C", "shortdelay+feedback"}, with(8, CUSTOM, NONE, NONE)},
        {FXSET_DOS, {"-C", "Short Delay"}, with(7, CUSTOM, NONE, NONE)},
        {FXSET_DOS, {"MY.FX", "/T", "+12"}, with(CUSTOM, CUSTOM, NONE, 11, "MY.FX")},
        {FXSET_DOS, {"/B", "-12", "MY.FX"}, with(CUSTOM, CUSTOM, 0, NONE, "MY.FX")},
        {FXSET_DOS, {"/?"}, flags(true, false, false)},
        {FXSET_LINUX, {"/?"}, flags(true, false, false)},
        {FXSET_LINUX, {"--help"}, flags(true, false, false)},
        {FXSET_LINUX, {"--version"}, flags(false, true, false)},
        {FXSET_LINUX, {"--FORCE", "/c", "1"}, forced(with(1, CUSTOM, NONE, NONE))},
        {FXSET_LINUX,
         {"--chorus", "flanger", "--reverb=plate", "--bass=-2", "--treble", "10"},
         with(6, 6, 4, 10)},
        {FXSET_LINUX,
         {"/home/me/hall.fx", "-r", "1"},
         with(CUSTOM, 1, NONE, NONE, "/home/me/hall.fx")},
        {FXSET_LINUX, {"/x"}, with_file("/x")},
        {FXSET_LINUX, {"--", "-r"}, with_file("-r")},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const char *w : c.words) {
            shown += std::string(" [") + w + "]";
        }
        SCOPED_TRACE((c.dialect == FXSET_DOS ? "DOS" : "Linux") + shown);
        FxsetArgs args;
        FxsetArgsError error{};
        ASSERT_TRUE(fxset_parse_args(static_cast<int>(c.words.size()), c.words.data(), c.dialect,
                                     &args, &error))
            << error.message;
        const Expected &e = c.expected;
        if (e.file == nullptr) {
            EXPECT_EQ(args.file, nullptr);
        } else {
            ASSERT_NE(args.file, nullptr);
            EXPECT_STREQ(args.file, e.file);
        }
        EXPECT_EQ(args.chorus, e.chorus);
        EXPECT_EQ(args.reverb, e.reverb);
        EXPECT_EQ(args.bass, e.bass);
        EXPECT_EQ(args.treble, e.treble);
        EXPECT_EQ(args.help, e.help);
        EXPECT_EQ(args.version, e.version);
        EXPECT_EQ(args.force, e.force);
    }
}

TEST(FxsetArgs, BadArgumentListsGiveOneLine) {
    const struct {
        FxsetDialect dialect;
        std::vector<const char *> words;
        const char *message;
    } cases[] = {
        {FXSET_DOS, {"/C"}, "/C needs a chorus type"},
        {FXSET_DOS, {"/t"}, "/t needs a treble level"},
        {FXSET_DOS, {"/C", "9"}, "not a chorus type: \"9\" (1 to 8 or a name)"},
        {FXSET_DOS, {"/C", "0"}, "not a chorus type: \"0\" (1 to 8 or a name)"},
        {FXSET_DOS, {"/R", "Hall 3"}, "not a reverb type: \"Hall 3\" (1 to 8 or a name)"},
        {FXSET_DOS, {"/R", "chorus 1"}, "not a reverb type: \"chorus 1\" (1 to 8 or a name)"},
        {FXSET_DOS,
         {"/B", "-10"},
         "not a bass level: \"-10\" (-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12)"},
        {FXSET_DOS,
         {"/T", "+8dB"},
         "not a treble level: \"+8dB\" (-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12)"},
        {FXSET_DOS, {"/C", "1", "/c", "2"}, "/c: the chorus type is given twice"},
        {FXSET_DOS, {"A.FX", "B.FX"}, "one settings file only, not \"A.FX\" and \"B.FX\""},
        {FXSET_DOS, {""}, "an empty file name"},
        {FXSET_DOS, {"/X"}, "unknown option \"/X\" (see /?)"},
        {FXSET_DOS, {"/CHORUS", "1"}, "unknown option \"/CHORUS\" (see /?)"},
        {FXSET_DOS, {"--help"}, "unknown option \"--help\" (see /?)"},
        {FXSET_DOS, {"--chorus", "1"}, "unknown option \"--chorus\" (see /?)"},
        {FXSET_DOS, {"-"}, "unknown option \"-\" (see /?)"},
        {FXSET_LINUX, {"--chorus"}, "--chorus needs a chorus type"},
        {FXSET_LINUX, {"--reverb="}, "not a reverb type: \"\" (1 to 8 or a name)"},
        {FXSET_LINUX, {"--bass", "2", "-b", "4"}, "-b: the bass level is given twice"},
        {FXSET_LINUX, {"--chorusx", "1"}, "unknown option \"--chorusx\" (see --help)"},
        {FXSET_LINUX, {"--help=yes"}, "unknown option \"--help=yes\" (see --help)"},
        {FXSET_LINUX,
         {"--treblexxxxxxxxxxxxxxxxx=1"},
         "unknown option \"--treblexxxxxxxxxxxxxxxxx=1\" (see --help)"},
        {FXSET_LINUX, {"-x"}, "unknown option \"-x\" (see --help)"},
        {FXSET_LINUX, {"/c"}, "/c needs a chorus type"},
    };
    for (const auto &c : cases) {
        FxsetArgs args;
        FxsetArgsError error{};
        EXPECT_FALSE(fxset_parse_args(static_cast<int>(c.words.size()), c.words.data(), c.dialect,
                                      &args, &error));
        EXPECT_STREQ(error.message, c.message);
    }
}

TEST(FxsetArgs, SplitsACommandTail) {
    const struct {
        std::string tail;
        std::vector<std::string> words; // empty with an error
        const char *error;
    } cases[] = {
        {"\r", {}, nullptr},
        {" MYHALL.FX\r", {"MYHALL.FX"}, nullptr},
        {" /R \"Hall 2\"  /C\t3\r", {"/R", "Hall 2", "/C", "3"}, nullptr},
        {" /R Hall\" \"2 x\r ignored", {"/R", "Hall 2", "x"}, nullptr},
        {" \"\" a", {"", "a"}, nullptr},
        {"/R \"Hall 2", {}, "a double quote is not closed"},
        {std::string(128, 'a'), {}, "the command line is longer than 127 characters"},
    };
    for (const auto &c : cases) {
        FxsetTail split;
        FxsetArgsError error{};
        const bool ok = fxset_split_tail(c.tail.data(), c.tail.size(), &split, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.tail;
        if (!ok) {
            EXPECT_STREQ(error.message, c.error);
            continue;
        }
        std::vector<std::string> words(split.words, split.words + split.count);
        EXPECT_EQ(words, c.words) << c.tail;
    }
    // The most words a tail can hold.
    std::string many;
    for (int i = 0; i < FXSET_TAIL_MAX_WORDS; ++i) {
        many += i == 0 ? "a" : " a";
    }
    ASSERT_EQ(many.size(), 127u);
    FxsetTail split;
    FxsetArgsError error{};
    ASSERT_TRUE(fxset_split_tail(many.data(), many.size(), &split, &error));
    EXPECT_EQ(split.count, FXSET_TAIL_MAX_WORDS);
}

} // namespace
