// The host side of SNAPKEYS.COM's files: its key file made from a key script, and its
// dumps read back and written as fxsim's screen snapshots.
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "shared/headless/key_script.h"
#include "shared/memory/memory_grid.h"

// The keystrokes of the key script items as the BIOS gives them: a character with the
// scan code of its key on a US keyboard; 0 and the code after it as one keystroke
// without a character, which the enhanced functions (AH=10h/11h) give as E0h for the
// grey keys. False, with the reason in error, for a 0 that has no code right after it
// (the DOS device takes the two from one keystroke, so no snap can fall between them).
bool snapkeys_key_file(const std::vector<ScriptItem> &items, std::string *file, std::string *error);

struct SnapkeysScreen {
    uint8_t kind = 0; // SCREEN_START, SCREEN_SNAP or SCREEN_FINAL
    uint8_t mode = 0; // the video mode the BIOS had set
    MemoryGrid grid = {};
};

struct SnapkeysDumps {
    std::vector<SnapkeysScreen> screens;
    bool ended = false; // the end record was read
    uint8_t exit_code = 0, termination = 0, flags = 0;
    unsigned keys_left = 0;
    bool failed = false; // the helper's failure record was read
    uint8_t failed_step = 0;
    uint16_t dos_error = 0;
    std::string problem; // what is wrong with the file, when something is
};

SnapkeysDumps snapkeys_read_dumps(const std::string &file);

// The snaps and the final screen in fxsim's snapshot format: "snapshot N" for each snap,
// "final" for the screen after the program.
std::string snapkeys_snapshots(const SnapkeysDumps &dumps);
