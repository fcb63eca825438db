// fxsim's key-script reader on any text. Besides what the sanitizers catch (a crash, a
// read out of bounds) and libFuzzer's timeout (a hang), the reader is held to
// properties that need no second reader:
//
// - A script read is read again the same from its codes alone, written one 0xNN token
//   (or snap) a line: the reader keeps every key and snap, in order.
// - Comments and blanks change no code: the script with a comment line before it and a
//   blank before each line break reads to the same codes, or is refused one line later.
// - A refusal names a line of the script ("line N"), the lines before it read, and that
//   line alone is refused: no token spans lines, so the line named is the offending one.
//   Its message is one line of printable text.
// - The text itself, quoted as messages quote a token, is printable, bounded and gives
//   the text back (message_check.h).
#include <ctype.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "message_check.h"
#include "shared/headless/key_script.h"
#include "shared/headless/message.h"

namespace {

// Longer inputs are cut: the reader's work is per token, and a size limit on whole
// scripts is the caller's business.
const size_t MAX_TEXT = 16384;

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

std::string as_codes(const std::vector<ScriptItem> &items) {
    std::string text;
    for (const ScriptItem &item : items) {
        char token[8];
        snprintf(token, sizeof token, "0x%02x\n", item.code);
        text += item.snap ? "snap\n" : token;
    }
    return text;
}

// The N of the first "line N" in message, 0 for none.
unsigned line_named(const std::string &message) {
    const size_t at = message.find("line ");
    unsigned line = 0;
    for (size_t i = at + 5; at != std::string::npos && i < message.size() &&
                            isdigit(static_cast<unsigned char>(message[i])) && line < 1000000;
         ++i) {
        line = line * 10 + static_cast<unsigned>(message[i] - '0');
    }
    return line;
}

// Lines from (counting from 1) first to last of text, each with its line break.
std::string lines_of(const std::string &text, unsigned first, unsigned last) {
    std::string part;
    unsigned line = 1;
    for (char c : text) {
        if (line >= first && line <= last) {
            part += c;
        }
        line += c == '\n';
    }
    return part;
}

bool reads(const std::string &text, std::vector<ScriptItem> *items, std::string *error) {
    items->clear();
    return key_script_parse(text, items, error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size < MAX_TEXT ? size : MAX_TEXT);

    const char *broken = quote_broken(message_quote(text), text, MESSAGE_TOKEN_LIMIT);
    FUZZ_CHECK(broken == nullptr, std::string(broken != nullptr ? broken : ""));

    std::vector<ScriptItem> items;
    std::string error;
    const bool read = reads(text, &items, &error);

    std::string spaced = "# a comment first\n";
    for (char c : text) {
        spaced += c == '\n' ? " \n" : std::string(1, c);
    }
    std::vector<ScriptItem> spaced_items;
    std::string spaced_error;
    const bool spaced_read = reads(spaced, &spaced_items, &spaced_error);
    FUZZ_CHECK(spaced_read == read, read ? spaced_error : error);

    if (read) {
        std::vector<ScriptItem> again;
        FUZZ_CHECK(reads(as_codes(items), &again, &error) && same_items(again, items),
                   as_codes(items));
        FUZZ_CHECK(same_items(spaced_items, items), std::string("a comment or blank gave keys"));
        return 0;
    }

    FUZZ_CHECK(message_is_printable(error), error);
    const unsigned line = line_named(error);
    unsigned lines = 1;
    for (char c : text) {
        lines += c == '\n';
    }
    FUZZ_CHECK(line >= 1 && line <= lines, error);
    FUZZ_CHECK(line_named(spaced_error) == line + 1, spaced_error);
    std::vector<ScriptItem> before;
    std::string before_error;
    FUZZ_CHECK(reads(lines_of(text, 1, line - 1), &before, &before_error), before_error);
    std::string alone_error;
    FUZZ_CHECK(!reads(lines_of(text, line, line), &before, &alone_error), error);
    FUZZ_CHECK(line_named(alone_error) == 1, alone_error);
    return 0;
}
