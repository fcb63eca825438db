// Terminal input bytes to PC key codes: every form of the keys the editor uses, the
// sequences that must be dropped whole, undecodable bytes, and sequences that arrive
// a byte at a time.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "shared/term/term_keys.h"

namespace {

using namespace std::string_literals;

// What a run of bytes decodes to when nothing more comes: the codes as two hex digits
// each, blank-separated; a wait that runs out is decided as the device decides it.
std::string decode_all(const std::string &bytes, const std::vector<TermKeyForm> &forms = {}) {
    // Gathers the codes of every key taken from the front of pending. A reported problem is
    // appended in parentheses, which no expected string contains, so the comparison in the calling
    // test fails and shows how far decoding got.
    std::string codes;
    std::string pending = bytes;
    while (!pending.empty()) {
        // Taken afresh each round, because the erase below invalidates pointers into the string.
        const auto *data = reinterpret_cast<const unsigned char *>(pending.data());
        // The false says that more bytes may still arrive, so a run that could be the start of
        // something longer comes back as TERM_KEY_MORE.
        TermKey key = term_keys_decode(data, pending.size(), false, forms);
        if (key.kind == TERM_KEY_MORE) {
            // The same bytes are asked about again, now with the wait over. For ESC alone the
            // first call wants more and this one has to settle it, giving 1b.
            key = term_keys_decode(data, pending.size(), true, forms);
            // Once the wait is over the decoder may not ask for more, since a caller obeying it
            // would never get past these bytes.
            if (key.kind == TERM_KEY_MORE) {
                return codes + "(more after the wait ran out)";
            }
        }
        // A length of zero would keep this loop running for ever. A length beyond the buffer has
        // to be caught here too, because std::string::erase quietly clamps it and would hide the
        // error.
        if (key.length == 0 || key.length > pending.size()) {
            return codes + "(length " + std::to_string(key.length) + ")";
        }
        pending.erase(0, key.length);
        // Codes are read only from a TERM_KEY_CODES result. Any other kind adds nothing, yet its
        // bytes have been removed, which is how a dropped sequence ends up as an empty string.
        for (int i = 0; i < (key.kind == TERM_KEY_CODES ? key.count : 0); ++i) {
            char hex[4];
            // The zero padding keeps each code at two digits, so the codes 0 and 0x48 come out as
            // "00 48".
            std::snprintf(hex, sizeof hex, "%02x", key.codes[i]);
            codes += (codes.empty() ? "" : " ") + std::string(hex);
        }
    }
    return codes;
}

// The locale belongs to the whole process and decides how bytes beyond ASCII are read, so each
// test gets a UTF-8 one and the former setting is put back afterwards.
class TermKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        // A null locale only asks for the current name. The result is copied into a string because
        // a later setlocale call may overwrite the buffer it points to.
        previous_ = std::setlocale(LC_ALL, nullptr);
        // Needs a system that provides C.UTF-8. When it is absent, setlocale returns null, the
        // fatal assertion keeps the test body from running, and TearDown still runs with previous_
        // already filled.
        ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    }
    void TearDown() override { std::setlocale(LC_ALL, previous_.c_str()); }

  private:
    std::string previous_;
};

// One row of a table: a label for the failure message, the input, and the expected output in the
// format of decode_all. Empty codes mean that all bytes were consumed and no key came out, since
// decode_all returns early with a marker if it cannot consume them.
struct KeyCase {
    const char *what;
    // A std::string rather than a plain pointer, so that an input can contain a NUL; such rows use
    // the s suffix, which keeps the literal's full length.
    std::string bytes;
    const char *codes;
};

TEST_F(TermKeys, EveryFormOfEveryKey) {
    // A hex escape swallows every hex digit after it, so a digit or a letter from a to f that
    // follows one must be written as an escape itself or put in a separate literal. Alt-1 is
    // therefore ESC and \x31, and the lone lead byte before "a" is split in two.
    const KeyCase cases[] = {
        {"Up, CSI", "\x1b[A", "00 48"},
        {"Up, SS3", "\x1bOA", "00 48"},
        {"Down, CSI", "\x1b[B", "00 50"},
        {"Down, SS3", "\x1bOB", "00 50"},
        {"Right", "\x1b[C", "00 4d"},
        {"Right, SS3", "\x1bOC", "00 4d"},
        {"Left", "\x1b[D", "00 4b"},
        {"Left, SS3", "\x1bOD", "00 4b"},
        {"Home, CSI H", "\x1b[H", "00 47"},
        {"Home, SS3 H", "\x1bOH", "00 47"},
        {"Home, 1~", "\x1b[1~", "00 47"},
        {"Home, 7~ (rxvt)", "\x1b[7~", "00 47"},
        {"End, CSI F", "\x1b[F", "00 4f"},
        {"End, SS3 F", "\x1bOF", "00 4f"},
        {"End, 4~", "\x1b[4~", "00 4f"},
        {"End, 8~ (rxvt)", "\x1b[8~", "00 4f"},
        {"Insert", "\x1b[2~", "00 52"},
        {"Delete", "\x1b[3~", "00 53"},
        {"Page Up", "\x1b[5~", "00 49"},
        {"Page Down", "\x1b[6~", "00 51"},
        {"keypad centre", "\x1b[E", "00 4c"},
        {"Shift-Tab", "\x1b[Z", "00 0f"},
        {"F1, SS3", "\x1bOP", "00 3b"},
        {"F4, SS3", "\x1bOS", "00 3e"},
        {"F1, 11~", "\x1b[11~", "00 3b"},
        {"F5, 15~", "\x1b[15~", "00 3f"},
        {"F6, 17~", "\x1b[17~", "00 40"},
        {"F10, 21~", "\x1b[21~", "00 44"},
        {"F11", "\x1b[23~", "00 85"},
        {"F12", "\x1b[24~", "00 86"},
        {"F1, Linux console", "\x1b[[A", "00 3b"},
        {"F5, Linux console", "\x1b[[E", "00 3f"},
        {"keypad Enter", "\x1bOM", "0d"},
        {"keypad +", "\x1bOk", "2b"},
        {"keypad -", "\x1bOm", "2d"},
        {"keypad /", "\x1bOo", "2f"},
        {"keypad 8 without Num Lock", "\x1bOx", "00 48"},
        {"keypad . without Num Lock", "\x1bOn", "00 53"},
        {"Shift-Down is Down, as on the PC", "\x1b[1;2B", "00 50"},
        {"Shift-Delete is Delete", "\x1b[3;2~", "00 53"},
        {"Shift-Up, SS3 with a modifier", "\x1bO2A", "00 48"},
        {"Ctrl-Down: no key the editor uses", "\x1b[1;5B", ""},
        {"Alt-Up", "\x1b[1;3A", ""},
        {"Shift-F1 is no F1", "\x1b[1;2P", ""},
        {"Ctrl-F5", "\x1b[15;5~", ""},
        {"rxvt Shift-Home", "\x1b[7$", ""},
        {"Alt-x as the PC gives it", "\x1bx", "00 2d"},
        {"Alt-q", "\x1bq", "00 10"},
        {"Alt-Shift-m", "\x1bM", "00 32"},
        {"Alt-1", "\x1b\x31", "00 78"},
        {"Alt-0", "\x1b\x30", "00 81"},
        {"Alt-. : no PC code, dropped", "\x1b.", ""},
        {"Alt-Enter", "\x1b\r", ""},
        {"Alt-Backspace", "\x1b\x7f", ""},
        {"Alt-e-acute, all its bytes", "\x1b\xc3\xa9", ""},
        {"Alt-Up sent as ESC and a sequence", "\x1b\x1b[A", ""},
        {"bracketed paste: the markers go, the text stays", "\x1b[200~+a\x1b[201~", "2b 61"},
        {"an unknown ~ key", "\x1b[99~", ""},
        {"a device attributes reply", "\x1b[?1;2c", ""},
        {"three parameters", "\x1b[1;2;3A", ""},
        {"ESC [ cut short by Enter: Enter stays", "\x1b[\r", "0d"},
        {"ESC [ cut short by a new sequence", "\x1b[\x1b[B", "00 50"},
        {"ESC O then a key that is no final", "\x1bO.", "2e"},
        {"ESC [ alone after the wait", "\x1b[", ""},
        {"ESC O alone after the wait", "\x1bO", ""},
        {"half a sequence after the wait", "\x1b[1;", ""},
        {"ESC alone", "\x1b", "1b"},
        {"ESC twice", "\x1b\x1b", "1b 1b"},
        {"ESC, then Alt-x", "\x1b\x1bx", "1b 00 2d"},
        {"several keys in one read", "\x1bOB\x1b[B+\x1b", "00 50 00 50 2b 1b"},
        {"letters and digits", "aZ0+", "61 5a 30 2b"},
        {"Backspace as DEL", "\x7f", "08"},
        {"Backspace as BS", "\b", "08"},
        {"Enter as CR", "\r", "0d"},
        {"Enter as LF", "\n", "0d"},
        {"Tab", "\t", "09"},
        {"Ctrl-C", "\x03", "03"},
        {"Ctrl-@ as the PC gives it", "\0"s, "00 03"},
        {"e-acute as its code page 437 byte", "\xc3\xa9", "82"},
        {"u-umlaut", "\xc3\xbc", "81"},
        {"a box glyph", "\xe2\x96\x91", "b0"},
        {"a character code page 437 lacks", "\xe2\x82\xac", ""},
        {"two stray continuation bytes", "\x80\x80", ""},
        {"bytes no UTF-8 has", "\xff\xfe", ""},
        {"a lead byte alone after the wait", "\xc3", ""},
        {"a lead byte before a letter: the letter stays",
         "\xc3"
         "a",
         "61"},
    };
    // The expectation is not fatal, so one failing row does not hide the rows after it, and the
    // label tells which one failed.
    for (const KeyCase &c : cases) {
        EXPECT_EQ(decode_all(c.bytes), c.codes) << c.what;
    }
}

// Outside UTF-8 the bytes of a UTF-8 character are no character: dropped, and what
// follows still read.
TEST_F(TermKeys, UndecodableBytesInAnAsciiLocaleAreDropped) {
    // Replaces the UTF-8 locale chosen by SetUp; TearDown still restores the one from before the
    // test.
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    EXPECT_EQ(decode_all("\xc3\xa9\xc3\xa9"), "");
    // The plus sign between undecodable bytes shows that dropping them does not take a neighbour
    // along: of four bytes only 2b remains.
    EXPECT_EQ(decode_all("\xc3\xa9+\xe9"), "2b");
    // Escape sequences are plain ASCII, so the arrow keys must work in this locale as well.
    EXPECT_EQ(decode_all("\x1b[B"), "00 50");
}

// A mouse report or a focus report, in every form a terminal sends one, is dropped
// whole: none of its bytes reaches the editor as a key, and the key after it does.
TEST_F(TermKeys, MouseAndFocusReportsAreDroppedWhole) {
    // An X10 report is ESC [ M and three bytes, each carrying its value plus 32. In the first row
    // "8" is 56, hence column 24, and "!" is 33, hence row 1. Those bytes can look like typed
    // keys, be beyond ASCII or be NUL, so they must be counted off, not interpreted.
    const KeyCase cases[] = {
        {"X10 press at column 24, row 1", "\x1b[M 8!", "2b"},
        {"X10 release", "\x1b[M#8!", "2b"},
        {"X10 with digits and a sign for coordinates", "\x1b[M+1+", "2b"},
        {"X10 beyond column 95: bytes beyond ASCII", "\x1b[M \xe0\xa5", "2b"},
        {"X10 beyond column 223: a NUL", "\x1b[M \0!"s, "2b"},
        {"X10 press and release together", "\x1b[M 8!\x1b[M#8!", "2b"},
        {"SGR press", "\x1b[<0;24;1M", "2b"},
        {"SGR release", "\x1b[<0;24;1m", "2b"},
        {"SGR wheel far out", "\x1b[<65;1234;5678M", "2b"},
        {"urxvt", "\x1b[32;24;1M", "2b"},
        {"focus in", "\x1b[I", "2b"},
        {"focus out", "\x1b[O", "2b"},
    };
    for (const KeyCase &c : cases) {
        // The plus sign added here is the key after the report. If "+1+" were not taken as
        // coordinates, the result would hold more than the single 2b expected.
        EXPECT_EQ(decode_all(c.bytes + "+"), c.codes) << c.what;
    }
    // With only two of the three bytes there, the remainder is dropped as well; the "8" must not
    // turn up as 38.
    EXPECT_EQ(decode_all("\x1b[M 8"), "") << "an X10 report cut short, after the wait";
}

// Builds a description's table from pairs of byte sequence and second code. The first code is
// always 0, so an entry with 0x48 stands for the two codes "00 48". The second value must fit in a
// byte, as the cast drops anything higher.
std::vector<TermKeyForm> forms(const std::vector<std::pair<std::string, int>> &table) {
    std::vector<TermKeyForm> result;
    for (const auto &entry : table) {
        result.push_back({entry.first, {0, static_cast<uint8_t>(entry.second)}, 2});
    }
    return result;
}

// The terminal description's own forms come before the common ones.
TEST_F(TermKeys, TheDescriptionsFormsFirst) {
    // ESC and "A" are separate literals because "\x1bA" would be read as one hex escape; P is no
    // hex digit, so the F1 entry needs no split.
    const std::vector<TermKeyForm> vt52 = forms({{"\x1b"
                                                  "A",
                                                  0x48},
                                                 {"\x1bP", 0x3B}});
    const std::vector<TermKeyForm> sun = forms({{"\x1b[224z", 0x3B}, {"\x1b[214z", 0x47}});
    // This form is also the opening of an X10 mouse report. With the table given, the three bytes
    // must be F1 at once instead of the start of a report with three bytes to follow.
    const std::vector<TermKeyForm> cons25 = forms({{"\x1b[M", 0x3B}});
    struct FormCase {
        const char *what;
        // A reference, so each table, the empty one included, has to outlive the cases.
        const std::vector<TermKeyForm> &forms;
        std::string bytes;
        const char *codes;
    };
    const std::vector<TermKeyForm> none;
    const FormCase cases[] = {
        {"vt52 Up", vt52,
         "\x1b"
         "A",
         "00 48"},
        {"ESC A elsewhere is Alt-a", none,
         "\x1b"
         "A",
         "00 1e"},
        {"vt52 F1", vt52, "\x1bP", "00 3b"},
        {"the common forms still work beside them", vt52, "\x1b[B", "00 50"},
        {"sun F1", sun, "\x1b[224z", "00 3b"},
        {"sun Home", sun, "\x1b[214z", "00 47"},
        {"224z elsewhere is no key", none, "\x1b[224z", ""},
        {"cons25 F1", cons25, "\x1b[M", "00 3b"},
    };
    for (const FormCase &c : cases) {
        EXPECT_EQ(decode_all(c.bytes, c.forms), c.codes) << c.what;
    }
}

// A sequence whose bytes arrive apart: every part but the whole asks for more, ESC
// alone for the short wait, anything longer for the long one; the whole is the key.
TEST_F(TermKeys, ASequenceArrivingAByteAtATimeWaitsForTheRest) {
    const std::vector<TermKeyForm> sun = forms({{"\x1b[224z", 0x3B}});
    const struct {
        const char *what;
        std::string bytes;
        const std::vector<TermKeyForm> &forms;
        const char *codes;
    } cases[] = {
        {"Down, CSI", "\x1b[B", {}, "00 50"},
        {"Down, SS3", "\x1bOB", {}, "00 50"},
        {"F5", "\x1b[15~", {}, "00 3f"},
        {"Shift-Up", "\x1b[1;2A", {}, "00 48"},
        {"Linux F1", "\x1b[[A", {}, "00 3b"},
        {"a description's form", "\x1b[224z", sun, "00 3b"},
        {"a paste marker", "\x1b[200~", {}, ""},
        {"an X10 mouse report", "\x1b[M 8!", {}, ""},
        {"an SGR mouse report", "\x1b[<0;24;1M", {}, ""},
        {"Alt-Up as ESC and a sequence", "\x1b\x1b[A", {}, ""},
        {"a box glyph", "\xe2\x96\x91", {}, "b0"},
    };
    for (const auto &c : cases) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
        // Tries each proper prefix, from one byte up to one short of the whole, as if the rest had
        // not come yet.
        for (size_t length = 1; length < c.bytes.size(); ++length) {
            const TermKey part = term_keys_decode(bytes, length, false, c.forms);
            EXPECT_EQ(part.kind, TERM_KEY_MORE) << c.what << ", " << length << " bytes";
            const bool lone_escape = length == 1 && bytes[0] == 0x1B;
            // In ESC ESC [ A the second byte is again an ESC that may stand alone, so the short
            // wait applies at lengths 1 and 2 and the long one at length 3. The length test comes
            // first, so bytes[1] is read only when the prefix includes it.
            const bool escape_pair = length == 2 && bytes[1] == 0x1B;
            EXPECT_EQ(part.wait_ms,
                      lone_escape || escape_pair ? TERM_KEYS_ESC_WAIT_MS : TERM_KEYS_REST_WAIT_MS)
                << c.what << ", " << length << " bytes";
        }
        // Still called with false: a complete sequence must be recognised without waiting for the
        // time to run out.
        const TermKey whole = term_keys_decode(bytes, c.bytes.size(), false, c.forms);
        EXPECT_NE(whole.kind, TERM_KEY_MORE) << c.what;
        // The whole must go in a single step. This matters most for the rows with empty codes,
        // where a paste marker or mouse report consumed piece by piece could also end in an empty
        // string.
        EXPECT_EQ(whole.length, c.bytes.size()) << c.what;
        EXPECT_EQ(decode_all(c.bytes, c.forms), c.codes) << c.what;
    }
}

} // namespace
