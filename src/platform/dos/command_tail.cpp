#include "platform/dos/command_tail.h"

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool refuse(FxsetArgsError *error, const char *form) {
    error->form = form;
    return false;
}

} // namespace

bool dos_split_tail(const char *tail, size_t length, FxsetTail *split, FxsetArgsError *error) {
    split->count = 0;
    if (length > FXSET_TAIL_MAX) {
        static_assert(FXSET_TAIL_MAX == 127, "the message's number");
        return refuse(error, "the command line is longer than 127 characters");
    }
    char *out = split->storage;
    bool quoted = false;
    bool in_word = false;
    for (size_t i = 0; i < length && tail[i] != '\r'; ++i) {
        const char c = tail[i];
        if (!quoted && is_blank(c)) {
            if (in_word) {
                *out++ = '\0';
                in_word = false;
            }
            continue;
        }
        if (!in_word) {
            split->words[split->count++] = out;
            in_word = true;
        }
        if (c == '"') {
            quoted = !quoted;
        } else {
            *out++ = c;
        }
    }
    if (in_word) {
        *out = '\0';
    }
    if (quoted) {
        split->count = 0;
        return refuse(error, "a double quote is not closed");
    }
    return true;
}
