#include "shared/term/term_keys.h"

#include <cstring>
#include <cwchar>

#include "console/pc_keys.h"
#include "shared/memory/cp437.h"

namespace {

// A sequence longer than this is no key any terminal sends: it is dropped.
constexpr size_t LONGEST_SEQUENCE = 32;
constexpr size_t X10_MOUSE_REPORT = 6;

TermKey codes(size_t length, uint8_t code) {
    return {TERM_KEY_CODES, length, {code, 0}, 1, 0};
}

TermKey extended(size_t length, uint8_t scan) {
    return {TERM_KEY_CODES, length, {0, scan}, 2, 0};
}

TermKey drop(size_t length) {
    return {TERM_KEY_DROP, length, {0, 0}, 0, 0};
}

TermKey more(int wait_ms) {
    return {TERM_KEY_MORE, 0, {0, 0}, 0, wait_ms};
}

TermKey decode_character(const unsigned char *bytes, size_t length, bool complete) {
    const unsigned char first = bytes[0];
    if (first < 0x80) {
        switch (first) {
        case 0x00: // Ctrl-@ (Ctrl-Space)
            return extended(1, SCAN_CTRL_SPACE);
        case 0x7F: // the Backspace key of most terminals
            return codes(1, PC_KEY_BACKSPACE);
        case '\n': // Enter on a terminal that sends a line feed
            return codes(1, PC_KEY_ENTER);
        default:
            return codes(1, first);
        }
    }
    std::mbstate_t state{};
    wchar_t character = 0;
    const size_t used =
        std::mbrtowc(&character, reinterpret_cast<const char *>(bytes), length, &state);
    if (used == static_cast<size_t>(-2)) {
        return complete ? drop(length) : more(TERM_KEYS_REST_WAIT_MS);
    }
    if (used == static_cast<size_t>(-1) || used == 0) {
        return drop(1); // not a character here: dropped, and the next byte tried afresh
    }
    // Beyond ASCII only the glyphs of bytes 0x80-0xFF are typed characters; the
    // glyphs of the control bytes are not.
    const int byte = cp437_from_unicode(static_cast<uint32_t>(character));
    return byte < 0x80 ? drop(used) : codes(used, static_cast<uint8_t>(byte));
}

// The PC's Alt combinations of letters and digits give 0 and these scan codes.
int alt_scan(unsigned char c) {
    static const char rows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (c >= 'A' && c <= 'Z') {
        c = static_cast<unsigned char>(c - 'A' + 'a');
    }
    if (c >= 'a' && c <= 'z') {
        const char *at = static_cast<const char *>(std::memchr(rows, c, sizeof rows - 1));
        return at == nullptr ? -1 : SCAN_ALT_Q + static_cast<int>(at - rows);
    }
    if (c >= '1' && c <= '9') {
        return SCAN_ALT_1 + (c - '1');
    }
    if (c == '0') {
        return SCAN_ALT_0;
    }
    return -1;
}

// The keys whose CSI and SS3 forms end in a letter, by that letter.
int letter_scan(unsigned char final) {
    switch (final) {
    case 'A':
        return SCAN_UP;
    case 'B':
        return SCAN_DOWN;
    case 'C':
        return SCAN_RIGHT;
    case 'D':
        return SCAN_LEFT;
    case 'H':
        return SCAN_HOME;
    case 'F':
        return SCAN_END;
    case 'E':
    case 'G':
        return SCAN_CENTRE;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return SCAN_F1 + (final - 'P');
    default:
        return -1;
    }
}

// The keys of the ESC [ n ~ form, by n.
int tilde_scan(int number) {
    switch (number) {
    case 1:
    case 7:
        return SCAN_HOME;
    case 2:
        return SCAN_INSERT;
    case 3:
        return SCAN_DELETE;
    case 4:
    case 8:
        return SCAN_END;
    case 5:
        return SCAN_PAGE_UP;
    case 6:
        return SCAN_PAGE_DOWN;
    case 23:
        return SCAN_F11;
    case 24:
        return SCAN_F12;
    default:
        break;
    }
    if (number >= 11 && number <= 15) {
        return SCAN_F1 + (number - 11);
    }
    if (number >= 17 && number <= 21) {
        return SCAN_F6 + (number - 17);
    }
    return -1;
}

bool is_function_key(int scan) {
    return (scan >= SCAN_F1 && scan <= SCAN_F1 + 9) || scan == SCAN_F11 || scan == SCAN_F12;
}

// A key reached through a sequence: Shift leaves the cursor keys as they are, as on the
// PC; any other modifier, or Shift with a function key, gives a key the editor does not
// use, so the sequence is dropped.
TermKey sequence_key(size_t length, int scan, int modifier) {
    if (scan < 0 || modifier < 1 || modifier > 2 || (modifier == 2 && is_function_key(scan))) {
        return drop(length);
    }
    return extended(length, static_cast<uint8_t>(scan));
}

// Reads "n" or "n;m" (each optional) from CSI parameters; false for anything else
// (private markers, sub-parameters, more fields).
bool read_parameters(const unsigned char *text, size_t length, int *number, int *modifier) {
    int values[2] = {-1, -1};
    int field = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (c == ';') {
            if (++field > 1) {
                return false;
            }
        } else if (c >= '0' && c <= '9') {
            int &value = values[field];
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 9999) {
                return false;
            }
        } else {
            return false;
        }
    }
    *number = values[0] < 0 ? 1 : values[0];
    *modifier = values[1] < 0 ? 1 : values[1];
    return true;
}

// ESC [ parameters final, the parameters starting at index 2.
TermKey decode_csi(const unsigned char *bytes, size_t length, bool complete) {
    if (length > 2 && bytes[2] == 'M') {
        // An X10 mouse report: ESC [ M, then the button and the position as three bytes
        // of any value, none of them keys. (The other report forms end in a final byte
        // and are dropped below as sequences that name no key.)
        if (length >= X10_MOUSE_REPORT) {
            return drop(X10_MOUSE_REPORT);
        }
        return complete ? drop(length) : more(TERM_KEYS_REST_WAIT_MS);
    }
    if (length > 2 && bytes[2] == '[') {
        // The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
        if (length == 3) {
            return complete ? drop(3) : more(TERM_KEYS_REST_WAIT_MS);
        }
        const unsigned char final = bytes[3];
        if (final >= 'A' && final <= 'E') {
            return extended(4, static_cast<uint8_t>(SCAN_F1 + (final - 'A')));
        }
        return drop(final >= 0x20 && final <= 0x7E ? 4 : 3);
    }
    for (size_t i = 2; i < length; ++i) {
        const unsigned char c = bytes[i];
        if (i >= LONGEST_SEQUENCE) {
            return drop(i);
        }
        // rxvt ends its shifted forms in '$', which is otherwise an intermediate byte.
        const bool rxvt_shifted = c == '$' && bytes[i - 1] >= '0' && bytes[i - 1] <= '9';
        if (c >= 0x20 && c <= 0x3F && !rxvt_shifted) {
            continue; // parameter and intermediate bytes
        }
        if ((c < 0x40 || c > 0x7E) && !rxvt_shifted) {
            // A control byte, ESC or a byte beyond ASCII cuts the sequence short: what came
            // before is dropped and the byte read afresh.
            return drop(i);
        }
        const size_t used = i + 1;
        int number = 0, modifier = 0;
        if (rxvt_shifted || !read_parameters(bytes + 2, i - 2, &number, &modifier)) {
            return drop(used);
        }
        if (c == '~') {
            return sequence_key(used, tilde_scan(number), modifier); // 200~ and 201~: pasted text
        }
        if (c == 'Z') {
            return number == 1 && modifier == 1 ? extended(used, SCAN_BACK_TAB) : drop(used);
        }
        return number == 1 ? sequence_key(used, letter_scan(c), modifier) : drop(used);
    }
    return complete ? drop(length) : more(TERM_KEYS_REST_WAIT_MS);
}

// ESC O final, a modifier digit allowed before the final.
TermKey decode_ss3(const unsigned char *bytes, size_t length, bool complete) {
    int modifier = 1;
    size_t i = 2;
    if (i < length && bytes[i] >= '1' && bytes[i] <= '9') {
        modifier = bytes[i] - '0';
        ++i;
    }
    if (i >= length) {
        return complete ? drop(length) : more(TERM_KEYS_REST_WAIT_MS);
    }
    const unsigned char final = bytes[i];
    const size_t used = i + 1;
    if (final < 0x40 || final > 0x7E) {
        return drop(i);
    }
    // The keypad in application mode: the operators and Enter as their characters, the
    // rest as the keys they are with Num Lock off.
    static const struct {
        unsigned char final;
        uint8_t code, scan;
    } keypad[] = {
        {'M', PC_KEY_ENTER, 0}, {'j', '*', 0},         {'k', '+', 0},
        {'m', '-', 0},          {'o', '/', 0},         {'X', '=', 0},
        {'l', ',', 0},          {'n', 0, SCAN_DELETE}, {'p', 0, SCAN_INSERT},
        {'q', 0, SCAN_END},     {'r', 0, SCAN_DOWN},   {'s', 0, SCAN_PAGE_DOWN},
        {'t', 0, SCAN_LEFT},    {'u', 0, SCAN_CENTRE}, {'v', 0, SCAN_RIGHT},
        {'w', 0, SCAN_HOME},    {'x', 0, SCAN_UP},     {'y', 0, SCAN_PAGE_UP},
    };
    for (const auto &key : keypad) {
        if (key.final == final) {
            if (modifier != 1) {
                return drop(used);
            }
            return key.code != 0 ? codes(used, key.code) : extended(used, key.scan);
        }
    }
    return sequence_key(used, letter_scan(final), modifier);
}

TermKey decode_escape(const unsigned char *bytes, size_t length, bool complete,
                      const std::vector<TermKeyForm> &forms) {
    if (length == 1) {
        return complete ? codes(1, PC_KEY_ESC) : more(TERM_KEYS_ESC_WAIT_MS);
    }
    // The terminal description's forms come first: they may read otherwise elsewhere
    // (vt52's ESC A is Up, not Alt+A).
    const TermKeyForm *matched = nullptr;
    bool longer_possible = false;
    for (const TermKeyForm &form : forms) {
        const size_t size = form.bytes.size();
        if (size <= length && std::memcmp(form.bytes.data(), bytes, size) == 0) {
            if (matched == nullptr || size > matched->bytes.size()) {
                matched = &form;
            }
        } else if (size > length && std::memcmp(form.bytes.data(), bytes, length) == 0) {
            longer_possible = true;
        }
    }
    if (longer_possible && !complete) {
        return more(TERM_KEYS_REST_WAIT_MS);
    }
    if (matched != nullptr) {
        TermKey key =
            matched->count == 2 ? extended(0, matched->codes[1]) : codes(0, matched->codes[0]);
        key.length = matched->bytes.size();
        return key;
    }
    const unsigned char second = bytes[1];
    if (second == '[') {
        return decode_csi(bytes, length, complete);
    }
    if (second == 'O') {
        return decode_ss3(bytes, length, complete);
    }
    if (second == PC_KEY_ESC) {
        // ESC before a sequence is Alt with that key: dropped whole. ESC before anything
        // else was the ESC key.
        if (length == 2) {
            return complete ? codes(1, PC_KEY_ESC) : more(TERM_KEYS_ESC_WAIT_MS);
        }
        if (bytes[2] != '[' && bytes[2] != 'O') {
            return codes(1, PC_KEY_ESC);
        }
        const TermKey inner = decode_escape(bytes + 1, length - 1, complete, forms);
        return inner.kind == TERM_KEY_MORE ? inner : drop(inner.length + 1);
    }
    if (second >= 0x20 && second < 0x7F) {
        const int scan = alt_scan(second);
        return scan < 0 ? drop(2) : extended(2, static_cast<uint8_t>(scan));
    }
    if (second >= 0x80) {
        // Alt with a character beyond ASCII: dropped with all of its bytes.
        const TermKey inner = decode_character(bytes + 1, length - 1, complete);
        return inner.kind == TERM_KEY_MORE ? inner : drop(inner.length + 1);
    }
    return drop(2); // Alt with a control key
}

} // namespace

const TermKeyCapability term_key_capabilities[] = {
    {"kcuu1", {0, SCAN_UP}, 2},      {"kcud1", {0, SCAN_DOWN}, 2},
    {"kcub1", {0, SCAN_LEFT}, 2},    {"kcuf1", {0, SCAN_RIGHT}, 2},
    {"khome", {0, SCAN_HOME}, 2},    {"kend", {0, SCAN_END}, 2},
    {"kpp", {0, SCAN_PAGE_UP}, 2},   {"knp", {0, SCAN_PAGE_DOWN}, 2},
    {"kich1", {0, SCAN_INSERT}, 2},  {"kdch1", {0, SCAN_DELETE}, 2},
    {"ka1", {0, SCAN_HOME}, 2},      {"ka3", {0, SCAN_PAGE_UP}, 2},
    {"kb2", {0, SCAN_CENTRE}, 2},    {"kc1", {0, SCAN_END}, 2},
    {"kc3", {0, SCAN_PAGE_DOWN}, 2}, {"kcbt", {0, SCAN_BACK_TAB}, 2},
    {"kf1", {0, SCAN_F1}, 2},        {"kf2", {0, SCAN_F1 + 1}, 2},
    {"kf3", {0, SCAN_F1 + 2}, 2},    {"kf4", {0, SCAN_F1 + 3}, 2},
    {"kf5", {0, SCAN_F1 + 4}, 2},    {"kf6", {0, SCAN_F6}, 2},
    {"kf7", {0, SCAN_F6 + 1}, 2},    {"kf8", {0, SCAN_F6 + 2}, 2},
    {"kf9", {0, SCAN_F6 + 3}, 2},    {"kf10", {0, SCAN_F6 + 4}, 2},
    {"kf11", {0, SCAN_F11}, 2},      {"kf12", {0, SCAN_F12}, 2},
    {"kent", {0x0D, 0}, 1},
};
const size_t term_key_capability_count =
    sizeof term_key_capabilities / sizeof term_key_capabilities[0];

TermKey term_keys_decode(const unsigned char *bytes, size_t length, bool complete,
                         const std::vector<TermKeyForm> &forms) {
    if (bytes[0] == PC_KEY_ESC) {
        return decode_escape(bytes, length, complete, forms);
    }
    return decode_character(bytes, length, complete);
}
