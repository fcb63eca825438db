// fxsim's key-script reader on any text. Besides what the sanitizers catch (a crash, a
// read out of bounds) and libFuzzer's timeout (a hang), the reader is held to the key
// script's rules token by token:
//
// - The text splits into tokens as the rules say: whitespace between them, '#' at the
//   start of a token to the end of its line, a token in double quotes up to the next
//   quote on its line, which must end the token.
// - Every token whose meaning the rules fix (one character, "text", 0x with one or two
//   hex digits, the key names, snap) reads alone to exactly its keys; every other token
//   that the rules leave no reading for (a word that is no key name) is refused alone.
//   Spellings a reworded number rule may come to accept or refuse (0X1b, 0x01b) and a
//   single character written in several UTF-8 bytes are left to the reader.
// - The whole script reads to its tokens' keys in order, or is refused at the first
//   token refused alone, and the refusal names that token's line ("line N") and the
//   token: its plain first bytes where it has some, since the message may escape or
//   shorten the rest. The message is one line of printable text.
#include <ctype.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "headless/key_script.h"
#include "message_check.h"

namespace {

// Longer inputs are cut: the reader's work is per token, and a size limit on whole
// scripts is the caller's business.
const size_t MAX_TEXT = 16384;

struct Token {
    std::string text;
    unsigned line;
    bool bad_quote; // a quote without its closing quote on the line, or with more after it
};

bool is_space(char c) {
    return isspace(static_cast<unsigned char>(c)) != 0;
}

// The tokens up to and including the first bad quoted one.
std::vector<Token> tokens_of(const std::string &text) {
    std::vector<Token> tokens;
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
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (c == '"') {
            size_t close = i + 1;
            while (close < text.size() && text[close] != '"' && text[close] != '\n') {
                ++close;
            }
            const bool closed = close < text.size() && text[close] == '"';
            if (!closed || (close + 1 < text.size() && !is_space(text[close + 1]))) {
                size_t end = i;
                while (end < text.size() && text[end] != '\n') {
                    ++end;
                }
                tokens.push_back({text.substr(i, end - i), line, true});
                return tokens;
            }
            tokens.push_back({text.substr(i, close + 1 - i), line, false});
            i = close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !is_space(text[end])) {
                ++end;
            }
            tokens.push_back({text.substr(i, end - i), line, false});
            i = end;
        }
    }
    return tokens;
}

enum class Reading { Keys, Refused, Open };

struct NamedKey {
    const char *name;
    std::vector<uint8_t> codes;
};

const NamedKey named_keys[] = {
    {"up", {0x00, 0x48}},   {"down", {0x00, 0x50}}, {"left", {0x00, 0x4B}}, {"right", {0x00, 0x4D}},
    {"home", {0x00, 0x47}}, {"end", {0x00, 0x4F}},  {"f1", {0x00, 0x3B}},   {"enter", {0x0D}},
    {"esc", {0x1B}},        {"space", {0x20}},      {"backspace", {0x08}},  {"tab", {0x09}},
    {"ctrl-c", {0x03}},
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One whole UTF-8 character of two to four bytes.
bool is_one_utf8_character(const std::string &token) {
    const uint8_t lead = static_cast<uint8_t>(token[0]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length < 2 || token.size() != length) {
        return false;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<uint8_t>(token[k]) & 0xC0) != 0x80) {
            return false;
        }
    }
    return true;
}

// What the rules say a token reads as; items are set for Keys.
Reading reading_of(const Token &token, std::vector<ScriptItem> *items) {
    const std::string &text = token.text;
    if (token.bad_quote) {
        return Reading::Refused;
    }
    if (text[0] == '"') {
        for (size_t k = 1; k + 1 < text.size(); ++k) {
            items->push_back({false, static_cast<uint8_t>(text[k])});
        }
        return Reading::Keys;
    }
    if (text.size() == 1) {
        items->push_back({false, static_cast<uint8_t>(text[0])});
        return Reading::Keys;
    }
    if (text == "snap") {
        items->push_back({true, 0});
        return Reading::Keys;
    }
    for (const NamedKey &key : named_keys) {
        if (text == key.name) {
            for (uint8_t code : key.codes) {
                items->push_back({false, code});
            }
            return Reading::Keys;
        }
    }
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (text[1] == 'x' && (text.size() == 3 || text.size() == 4)) {
            int value = 0;
            bool digits = true;
            for (size_t k = 2; k < text.size(); ++k) {
                const int digit = hex_digit(text[k]);
                digits = digits && digit >= 0;
                value = value * 16 + digit;
            }
            if (digits) {
                items->push_back({false, static_cast<uint8_t>(value)});
                return Reading::Keys;
            }
        }
        return Reading::Open;
    }
    return is_one_utf8_character(text) ? Reading::Open : Reading::Refused;
}

bool same_items(const std::vector<ScriptItem> &a, const std::vector<ScriptItem> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k].snap != b[k].snap || (!a[k].snap && a[k].code != b[k].code)) {
            return false;
        }
    }
    return true;
}

// "line N", N not followed by another digit.
bool names_line(const std::string &message, unsigned line) {
    const std::string wanted = "line " + std::to_string(line);
    for (size_t at = message.find(wanted); at != std::string::npos;
         at = message.find(wanted, at + 1)) {
        const size_t after = at + wanted.size();
        if (after == message.size() || !isdigit(static_cast<unsigned char>(message[after]))) {
            return true;
        }
    }
    return false;
}

void check_refusal(const std::string &message, const Token &token, unsigned line) {
    FUZZ_CHECK(!message.empty(), message);
    FUZZ_CHECK(message_is_printable(message), message);
    FUZZ_CHECK(names_line(message, line), message);
    const std::string head = quotable_head(token.text);
    FUZZ_CHECK(message.find(head) != std::string::npos, message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size < MAX_TEXT ? size : MAX_TEXT);

    std::vector<ScriptItem> expected;
    const Token *refused = nullptr;
    const std::vector<Token> tokens = tokens_of(text);
    for (const Token &token : tokens) {
        std::vector<ScriptItem> ruled;
        const Reading reading = reading_of(token, &ruled);
        std::vector<ScriptItem> alone;
        std::string error;
        const bool read = key_script_parse(token.text, &alone, &error);
        if (reading == Reading::Keys) {
            FUZZ_CHECK(read && same_items(alone, ruled), error);
        } else if (reading == Reading::Refused) {
            FUZZ_CHECK(!read, token.text);
        }
        if (!read) {
            check_refusal(error, token, 1);
            refused = &token;
            break;
        }
        expected.insert(expected.end(), alone.begin(), alone.end());
    }

    std::vector<ScriptItem> items;
    std::string error;
    const bool read = key_script_parse(text, &items, &error);
    if (refused == nullptr) {
        FUZZ_CHECK(read, error);
        FUZZ_CHECK(same_items(items, expected), std::string("the keys differ"));
    } else {
        FUZZ_CHECK(!read, std::string("accepted"));
        check_refusal(error, *refused, refused->line);
    }
    return 0;
}
