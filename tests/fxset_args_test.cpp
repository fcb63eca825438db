// FXSET's arguments on DOS (FXSET.COM's own switch table) and on Linux (fxset's option
// table), and the split of a DOS command tail into words.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fx/fx_types.h"
#include "platform/dos/command_tail.h"
#include "shared/fxset/fxset_options.h"
#include "shell/fxset_args.h"

namespace {

// Selects the parser under test in read_words: fxset_parse_args for WORDS_DOS, fxset_read_options
// for WORDS_LINUX. The two differ in what they accept, so the table cases carry this value beside
// their words.
enum Words { WORDS_DOS, WORDS_LINUX };

// The refusal's line, as the programs write it.
std::string message_of(const FxsetArgsError &error) {
    std::string line;
    // The lambda captures nothing and reaches the string through the context pointer, so line must
    // stay alive until fxset_args_error_write returns. The text arrives one character at a time.
    fxset_args_error_write(
        FormatOut{[](void *context, char c) { static_cast<std::string *>(context)->push_back(c); },
                  &line},
        error, format_quote_token);
    return line;
}

// The words read as the program of that system reads them; false and the message for a
// refusal.
bool read_words(Words system, const std::vector<const char *> &words, FxsetArgs *args,
                std::string *message) {
    const int count = static_cast<int>(words.size());
    // The Linux reader hands back its refusal as finished text, while the DOS parser fills an
    // FxsetArgsError that message_of has to turn into text first.
    if (system == WORDS_LINUX) {
        return fxset_read_options(count, words.data(), args, message);
    }
    // A DOS case goes in as words already split, without dos_split_tail, so "Hall 2" is one word
    // here and needs no quotes. The copy checks no bound: a case must not have more words than
    // tail.words has room for.
    FxsetTail tail;
    tail.count = count;
    std::copy(words.begin(), words.end(), tail.words);
    FxsetArgsError error{};
    // The error is turned into text only after a refusal; a successful read empties the message
    // instead.
    const bool read = fxset_parse_args(tail, args, &error);
    *message = read ? "" : message_of(error);
    return read;
}

// NONE stands for a level that was not given and CUSTOM for a type that was not given. An empty
// DOS command line must leave exactly these in the parsed arguments.
enum : uint8_t { NONE = FX_EQ_NO_LEVEL, CUSTOM = FX_TYPE_CUSTOM };
// A send may be anything from 0 to 255, which uses up a whole byte, so the mark for a send not
// given has a 16-bit type. An explicit 0 is a real send and must stay distinct from it.
enum : uint16_t { NO_SEND = FXSET_NO_SEND };

// The helpers below fill this by position, so a field moved or inserted here changes what their
// brace lists mean. The two sends come last with defaults, which lets those lists stop after the
// three flags.
struct Expected {
    const char *file;
    // Types are the numbers 1 to 8 as typed, but levels are positions in the list -12, -8, -6, -4,
    // -2, 0, +2, +4, +6, +8, +10, +12, counted from 0. So "0" is 5, "+8" is 9 and "-4" is 3; there
    // is no -10, so the two halves are not symmetric.
    uint8_t chorus, reverb, bass, treble;
    bool help, version, force;
    uint16_t fm_reverb = FXSET_NO_SEND, fm_chorus = FXSET_NO_SEND;
};

// The base the other expectations start from: what a parse must leave when no word sets anything.
const Expected nothing = {nullptr, CUSTOM, CUSTOM, NONE, NONE, false, false, false};

Expected with_file(const char *file) {
    Expected e = nothing;
    e.file = file;
    return e;
}

// Takes the file last, though Expected holds it first. Bass and treble are list positions, not
// decibels: with(3, 5, 5, 9) means bass 0 and treble +8.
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

// Reverb comes before chorus here, the opposite of with(). The base is taken by value, so sends
// can be laid over a with() or with_file() result and leaves nothing unchanged.
Expected sends(uint16_t reverb, uint16_t chorus, Expected e = nothing) {
    e.fm_reverb = reverb;
    e.fm_chorus = chorus;
    return e;
}

Expected forced(Expected e) {
    e.force = true;
    return e;
}

// Each case compares all the fields, so an option that also disturbs a neighbouring field fails
// too. The table pins down that case and spacing in names do not matter ("  PANNING  delay " is
// reverb 8), that DOS takes "-" as well as "/", and that on Linux "/c" is an option but "/x" is a
// file, as is whatever follows "--".
TEST(FxsetArgs, GoodArgumentLists) {
    const struct {
        Words dialect;
        std::vector<const char *> words;
        Expected expected;
    } cases[] = {
        {WORDS_DOS, {}, nothing},
        {WORDS_DOS, {"C:\\FX\\MYHALL.FX"}, with_file("C:\\FX\\MYHALL.FX")},
        {WORDS_DOS, {"/C", "3", "/R", "5", "/B", "0", "/T", "+8"}, with(3, 5, 5, 9)},
        {WORDS_DOS, {"/c", "chorus3", "/r", "Hall 2", "-b", "8", "-T", "-4"}, with(3, 5, 9, 3)},
        {WORDS_DOS, {"/R", "hall2"}, with(CUSTOM, 5, NONE, NONE)},
        {WORDS_DOS, {"/R", "  PANNING  delay "}, with(CUSTOM, 8, NONE, NONE)},
        {WORDS_DOS, {"/C", "shortdelay+feedback"}, with(8, CUSTOM, NONE, NONE)},
        {WORDS_DOS, {"-C", "Short Delay"}, with(7, CUSTOM, NONE, NONE)},
        {WORDS_DOS, {"MY.FX", "/T", "+12"}, with(CUSTOM, CUSTOM, NONE, 11, "MY.FX")},
        {WORDS_DOS, {"/B", "-12", "MY.FX"}, with(CUSTOM, CUSTOM, 0, NONE, "MY.FX")},
        {WORDS_DOS, {"/FR", "64", "/FC", "0"}, sends(64, 0)},
        {WORDS_DOS, {"/fr", "255", "-Fc", "007", "MY.FX"}, sends(255, 7, with_file("MY.FX"))},
        {WORDS_DOS, {"/C", "1", "/FC", "9"}, sends(NO_SEND, 9, with(1, CUSTOM, NONE, NONE))},
        {WORDS_DOS, {"/?"}, flags(true, false, false)},
        {WORDS_LINUX, {"/?"}, flags(true, false, false)},
        {WORDS_LINUX, {"--help"}, flags(true, false, false)},
        {WORDS_LINUX, {"--version"}, flags(false, true, false)},
        {WORDS_LINUX, {"--FORCE", "/c", "1"}, forced(with(1, CUSTOM, NONE, NONE))},
        {WORDS_LINUX,
         {"--chorus", "flanger", "--reverb=plate", "--bass=-2", "--treble", "10"},
         with(6, 6, 4, 10)},
        {WORDS_LINUX,
         {"/home/me/hall.fx", "-r", "1"},
         with(CUSTOM, 1, NONE, NONE, "/home/me/hall.fx")},
        {WORDS_LINUX, {"/x"}, with_file("/x")},
        {WORDS_LINUX, {"--", "-r"}, with_file("-r")},
        {WORDS_LINUX, {"--", "--"}, with_file("--")},
        {WORDS_LINUX, {"-R", "2", "--Treble=+2"}, with(CUSTOM, 2, NONE, 6)},
        {WORDS_LINUX, {"--fm-reverb", "64", "--fm-chorus=0"}, sends(64, 0)},
        {WORDS_LINUX, {"--FM-Chorus", "255", "/FR", "1"}, sends(1, 255)},
        {WORDS_LINUX, {"-c", "2", "--fm-reverb=0"}, sends(0, NO_SEND, with(2, CUSTOM, NONE, NONE))},
    };
    for (const auto &c : cases) {
        std::string shown;
        for (const char *w : c.words) {
            // The brackets keep word boundaries visible in a failure, where a word may itself
            // contain spaces.
            shown += std::string(" [") + w + "]";
        }
        SCOPED_TRACE((c.dialect == WORDS_DOS ? "DOS" : "Linux") + shown);
        FxsetArgs args;
        std::string error;
        // After a refusal the fields mean nothing, so the test stops here, and the cases after
        // this one are not run.
        ASSERT_TRUE(read_words(c.dialect, c.words, &args, &error)) << error;
        const Expected &e = c.expected;
        if (e.file == nullptr) {
            EXPECT_EQ(args.file, nullptr);
        } else {
            // The name is compared as text, because comparing the two pointers would only compare
            // addresses.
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
        EXPECT_EQ(args.fm_reverb, e.fm_reverb);
        EXPECT_EQ(args.fm_chorus, e.fm_chorus);
    }
}

// The whole message is compared, including the option as the user typed it ("/t", not "/T"). The
// word after an option that takes a value is its value even when it starts with a dash: "/FR" "-1"
// is refused as a level, not as an unknown option.
TEST(FxsetArgs, BadArgumentListsGiveOneLine) {
    const struct {
        Words dialect;
        // Owned strings, unlike the table of good lists, because some words are built at run time.
        // The long one is an x and 60 y's, 61 characters; its message keeps the first 40, the x
        // and 39 y's, and then puts "...".
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {WORDS_DOS, {"/C"}, "/C needs a chorus type"},
        {WORDS_DOS, {"/t"}, "/t needs a treble level"},
        {WORDS_DOS, {"/C", "9"}, "not a chorus type: '9' (1 to 8 or a name)"},
        {WORDS_DOS, {"/C", "0"}, "not a chorus type: '0' (1 to 8 or a name)"},
        {WORDS_DOS, {"/R", "Hall 3"}, "not a reverb type: 'Hall 3' (1 to 8 or a name)"},
        {WORDS_DOS, {"/R", "chorus 1"}, "not a reverb type: 'chorus 1' (1 to 8 or a name)"},
        {WORDS_DOS,
         {"/B", "-10"},
         "not a bass level: '-10' (-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12)"},
        {WORDS_DOS,
         {"/T", "+8dB"},
         "not a treble level: '+8dB' (-12, -8, -6, -4, -2, 0, +2, +4, +6, +8, +10 or +12)"},
        {WORDS_DOS, {"/C", "1", "/c", "2"}, "/c: the chorus type is given twice"},
        {WORDS_DOS, {"A.FX", "B.FX"}, "one settings file only, not 'A.FX' and 'B.FX'"},
        {WORDS_DOS, {""}, "an empty file name"},
        {WORDS_DOS, {"/X"}, "unknown option '/X' (see /?)"},
        {WORDS_DOS, {"/CHORUS", "1"}, "unknown option '/CHORUS' (see /?)"},
        {WORDS_DOS, {"--help"}, "unknown option '--help' (see /?)"},
        {WORDS_DOS, {"--chorus", "1"}, "unknown option '--chorus' (see /?)"},
        {WORDS_DOS, {"-"}, "unknown option '-' (see /?)"},
        // A send is decimal digits for 0 to 255.
        {WORDS_DOS, {"/FR"}, "/FR needs an FM reverb level"},
        {WORDS_DOS, {"/fc"}, "/fc needs an FM chorus level"},
        {WORDS_DOS, {"/FR", "x"}, "not an FM reverb level: 'x' (0 to 255)"},
        {WORDS_DOS, {"/FC", "256"}, "not an FM chorus level: '256' (0 to 255)"},
        {WORDS_DOS, {"/FR", "1000"}, "not an FM reverb level: '1000' (0 to 255)"},
        {WORDS_DOS, {"/FR", "-1"}, "not an FM reverb level: '-1' (0 to 255)"},
        {WORDS_DOS, {"/FR", "+64"}, "not an FM reverb level: '+64' (0 to 255)"},
        {WORDS_DOS, {"/FR", "0x40"}, "not an FM reverb level: '0x40' (0 to 255)"},
        {WORDS_DOS, {"/FR", "6 4"}, "not an FM reverb level: '6 4' (0 to 255)"},
        {WORDS_DOS, {"/FR", ""}, "not an FM reverb level: '' (0 to 255)"},
        {WORDS_DOS, {"/FR", "1", "/fr", "2"}, "/fr: the FM reverb level is given twice"},
        {WORDS_DOS, {"/F", "1"}, "unknown option '/F' (see /?)"},
        {WORDS_DOS, {"--fm-reverb", "1"}, "unknown option '--fm-reverb' (see /?)"},
        {WORDS_LINUX, {"--fm-reverb", "256"}, "not an FM reverb level: '256' (0 to 255)"},
        {WORDS_LINUX, {"--fm-chorus"}, "--fm-chorus needs an FM chorus level"},
        {WORDS_LINUX,
         {"--fm-chorus=99999999999"},
         "not an FM chorus level: '99999999999' (0 to 255)"},
        {WORDS_LINUX, {"--fm-reverb", "1", "/FR", "2"}, "/FR: the FM reverb level is given twice"},
        {WORDS_LINUX, {"--chorus"}, "--chorus needs a chorus type"},
        {WORDS_LINUX, {"--reverb="}, "not a reverb type: '' (1 to 8 or a name)"},
        {WORDS_LINUX, {"--bass", "2", "-b", "4"}, "-b: the bass level is given twice"},
        {WORDS_LINUX, {"--chorusx", "1"}, "unknown option '--chorusx' (see --help)"},
        {WORDS_LINUX, {"--help=yes"}, "option --help takes no value: '--help=yes' (see --help)"},
        {WORDS_LINUX,
         {"--treblexxxxxxxxxxxxxxxxx=1"},
         "unknown option '--treblexxxxxxxxxxxxxxxxx=1' (see --help)"},
        {WORDS_LINUX, {"-x"}, "unknown option '-x' (see --help)"},
        {WORDS_LINUX, {"/c"}, "/c needs a chorus type"},
        {WORDS_LINUX, {"--chorus", "1", "/C"}, "/C: the chorus type is given twice"},
        {WORDS_LINUX, {"a.fx", "--", "b.fx"}, "one settings file only, not 'a.fx' and 'b.fx'"},
        {WORDS_LINUX, {""}, "an empty file name"},
        // What a refusal repeats is quoted: on one line, nothing a terminal acts on, a
        // long word shortened; on Linux as fxsim quotes (UTF-8 through, a backslash
        // doubled), on DOS as its console shows (the backslash of its paths kept).
        {WORDS_DOS, {"/R", "hall\n2"}, "not a reverb type: 'hall\\x0a2' (1 to 8 or a name)"},
        {WORDS_LINUX, {"-r", "hall\n2"}, "not a reverb type: 'hall\\x0a2' (1 to 8 or a name)"},
        {WORDS_DOS, {"/\x1b]0;x\x07"}, "unknown option '/\\x1b]0;x\\x07' (see /?)"},
        {WORDS_LINUX, {"--\x1b]0;x\x07"}, "unknown option '--\\x1b]0;x\\x07' (see --help)"},
        {WORDS_DOS,
         {"A.FX", "C:\\FX\\\x9b.FX"},
         "one settings file only, not 'A.FX' and 'C:\\FX\\\x9b.FX'"},
        {WORDS_LINUX,
         {"a.fx", "fx\\\x9b\xc3\xa9"},
         "one settings file only, not 'a.fx' and 'fx\\\\\\x9b\xc3\xa9'"},
        {WORDS_DOS,
         {"/C", "x" + std::string(60, 'y')},
         "not a chorus type: 'x" + std::string(39, 'y') + "...' (1 to 8 or a name)"},
        {WORDS_LINUX,
         {"-c", "x" + std::string(60, 'y')},
         "not a chorus type: 'x" + std::string(39, 'y') + "...' (1 to 8 or a name)"},
    };
    for (const auto &c : cases) {
        std::vector<const char *> words;
        for (const std::string &word : c.words) {
            // These pointers lead into the table's own strings, which outlive the call because c
            // is a reference and not a copy.
            words.push_back(word.c_str());
        }
        FxsetArgs args;
        std::string error;
        // A wrong result does not stop the loop, so one run reports all the failing cases. The
        // expected message printed by the next check tells which case it was.
        EXPECT_FALSE(read_words(c.dialect, words, &args, &error));
        EXPECT_EQ(error, c.message);
    }
}

// Every spelling fxset's --help lists is one it takes: the list is the table's.
TEST(FxsetArgs, EveryOptionTheHelpListsIsTaken) {
    std::istringstream lines(fxset_options_usage());
    std::string line;
    // Counted so that a change in the help's layout, after which the loop would find no spellings,
    // cannot let the test pass without checking anything.
    int spellings = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        // The spellings, ", " between them, start the line.
        bool more = true;
        while (more && words >> word && word[0] == '-') {
            // A trailing comma means another spelling follows. With a line starting "-c,
            // --chorus", the first word loses its comma and the loop goes on; the second has none,
            // so the loop ends before the description.
            more = word.back() == ',';
            if (more) {
                word.pop_back();
            }
            SCOPED_TRACE(word);
            // "2" suits whatever the spelling wants: chorus or reverb type 2, level +2, or send 2.
            // After an option without a value it is read as the settings file. Each spelling gets
            // a command line of its own, since two spellings of one option together are refused as
            // given twice.
            const std::vector<const char *> given = {word.c_str(),
                                                     "2"}; // a type, a level or a file
            FxsetArgs args;
            std::string error;
            EXPECT_TRUE(read_words(WORDS_LINUX, given, &args, &error)) << error;
            ++spellings;
        }
    }
    // Adding or removing a spelling in the option table means changing this number too; a failure
    // prints the help text to count from.
    EXPECT_EQ(spellings, 14) << fxset_options_usage();
}

// The cases fix that a carriage return ends the tail and what follows it is ignored, that quotes
// may open in the middle of a word (Hall" "2 is the one word Hall 2), and that "" gives an empty
// word instead of none.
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
        // The length is passed along, so a tail need not end in a carriage return: the case of 128
        // characters has none and is refused for its length.
        const bool ok = dos_split_tail(c.tail.data(), c.tail.size(), &split, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.tail;
        if (!ok) {
            EXPECT_EQ(message_of(error), c.error);
            // After a refusal only the message counts; the words in split are not looked at.
            continue;
        }
        // Only the first count entries are read, and they are copied into strings so that they
        // compare by text.
        std::vector<std::string> words(split.words, split.words + split.count);
        EXPECT_EQ(words, c.words) << c.tail;
    }
    // The most words a tail can hold.
    std::string many;
    // One-letter words with single spaces between them pack a tail most tightly: n words take 2n -
    // 1 characters, so 64 words take 127.
    for (int i = 0; i < FXSET_TAIL_MAX_WORDS; ++i) {
        many += i == 0 ? "a" : " a";
    }
    // Ties the constant to the 127-character limit. If either changes alone, this fails before the
    // split is tried.
    ASSERT_EQ(many.size(), 127u);
    FxsetTail split;
    FxsetArgsError error{};
    ASSERT_TRUE(dos_split_tail(many.data(), many.size(), &split, &error));
    EXPECT_EQ(split.count, FXSET_TAIL_MAX_WORDS);
}

} // namespace
