// Key scripts: the keys of a headless run, and where to take screen snapshots.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

struct ScriptItem {
    bool snap;    // no key: a snapshot at the next key wait
    uint8_t code; // the key code, when not a snap
};

// Whitespace-separated tokens, '#' to the end of a line is a comment. On a token it
// cannot read returns false with the token and its line number in error.
bool key_script_parse(const std::string &text, std::vector<ScriptItem> *items, std::string *error);
