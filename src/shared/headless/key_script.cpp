/*
 * Turns the text of a key script into a flat list of items, in one pass from left to right.
 * key_script_parse skips blanks and comments and takes quoted text itself; any other token goes to
 * parse_word. Items are added to the caller's list, which is not cleared first, so after a refusal
 * it still holds those from before the bad token.
 */
#include "shared/headless/key_script.h"

#include <algorithm>
#include <cctype>

#include "console/pc_keys.h"
#include "shared/headless/message.h"
#include "shared/headless/number.h"

namespace {

struct NamedKey {
    const char *name;
    bool extended; // 0x00 first, then code
    uint8_t code;
};

// Names match exactly, in lower case. An extended key becomes two items: "up" adds
// PC_KEY_EXTENDED, then SCAN_UP.
const NamedKey named_keys[] = {
    {"up", true, SCAN_UP},
    {"down", true, SCAN_DOWN},
    {"left", true, SCAN_LEFT},
    {"right", true, SCAN_RIGHT},
    {"home", true, SCAN_HOME},
    {"end", true, SCAN_END},
    {"pgup", true, SCAN_PAGE_UP},
    {"pgdn", true, SCAN_PAGE_DOWN},
    {"f1", true, SCAN_F1},
    {"enter", false, PC_KEY_ENTER},
    {"esc", false, PC_KEY_ESC},
    {"space", false, PC_KEY_SPACE},
    {"backspace", false, PC_KEY_BACKSPACE},
    {"tab", false, PC_KEY_TAB},
    {"ctrl-c", false, PC_KEY_CTRL_C},
};

void add_key(std::vector<ScriptItem> *items, uint8_t code) {
    items->push_back({false, code});
}

// 0xNN: the number rule, the prefix needed.
bool parse_code(const std::string &token, uint8_t *code) {
    unsigned value = 0;
    // The limit of 0xFF makes the cast below lossless: 0x0041 gives 0x41, and 0x100 is refused.
    if (!hex_number_parse(token, true, 0xFF, &value)) {
        return false;
    }
    *code = static_cast<uint8_t>(value);
    return true;
}

bool parse_word(const std::string &token, std::vector<ScriptItem> *items) {
    // Tested first, so a lone digit is that digit's key and not a number.
    if (token.size() == 1) {
        add_key(items, static_cast<uint8_t>(token[0]));
        return true;
    }
    if (token == "snap") {
        items->push_back({true, 0});
        return true;
    }
    uint8_t code = 0;
    if (parse_code(token, &code)) {
        add_key(items, code);
        return true;
    }
    for (const NamedKey &key : named_keys) {
        if (token == key.name) {
            if (key.extended) {
                add_key(items, PC_KEY_EXTENDED);
            }
            add_key(items, key.code);
            return true;
        }
    }
    return false;
}

bool is_space(char c) {
    // isspace is undefined for a negative value, which a byte from 0x80 up would be where char is
    // signed.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool key_script_parse(const std::string &text, std::vector<ScriptItem> *items, std::string *error) {
    unsigned line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_space(c)) {
            ++i;
        } else if (c == '#') {
            // Stops at the line break without taking it, so that the main loop counts the line.
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (c == '"') {
            // A quoted token: each character up to the closing quote, blanks included.
            // The double-quote key itself is written 0x22.
            // The search stops at the end of the line, so that many quoted tokens on one
            // long line are read in one pass.
            const size_t close = text.find_first_of("\"\n", i + 1);
            const bool closed = close != std::string::npos && text[close] == '"';
            if (!closed || (close + 1 < text.size() && !is_space(text[close + 1]))) {
                // The token shown runs to the end of the line, or to the blank after
                // the text that follows the quote.
                size_t stop = std::min(text.find('\n', i + 1), text.size());
                // With "ab"cd ef the closing quote is at 3, so stop goes from 4 to the blank at 6
                // and the message shows "ab"cd.
                if (closed) {
                    stop = close + 1;
                    while (stop < text.size() && !is_space(text[stop])) {
                        ++stop;
                    }
                }
                *error = "line " + std::to_string(line) + ": cannot read token " +
                         message_quote(text.substr(i, stop - i)) +
                         (closed ? " (text after the closing quote)"
                                 : " (a quoted token needs its closing quote)");
                return false;
            }
            // Nothing is special inside quotes: "snap" is four keys and a backslash is a key too.
            // A character of several bytes gives one key for each byte, and "" gives none.
            for (size_t k = i + 1; k < close; ++k) {
                add_key(items, static_cast<uint8_t>(text[k]));
            }
            i = close + 1;
        } else {
            size_t end = i;
            // Only a blank ends the token, so '#' starts a comment just at the beginning of one:
            // up#x is a single token and is refused.
            while (end < text.size() && !is_space(text[end])) {
                ++end;
            }
            const std::string token = text.substr(i, end - i);
            if (!parse_word(token, items)) {
                *error =
                    "line " + std::to_string(line) + ": cannot read token " + message_quote(token);
                return false;
            }
            i = end;
        }
    }
    return true;
}
