// Terminal input bytes as the PC key codes the program expects.
//
// Escape sequences are decoded here rather than by ncurses, so that every form a
// terminal may send for a key works whatever TERM says: the terminal description's
// own forms first, then the CSI (ESC [) and SS3 (ESC O) forms terminals commonly send.
// An escape sequence that names no key the PC has is dropped whole, never taken as ESC;
// so are mouse reports (X10, SGR, urxvt) and focus reports, which a terminal may send
// when a program before this one left their reporting on.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

// How long a lone ESC waits for more bytes before it counts as the ESC key: short, so
// that ESC acts at once, yet far beyond the gaps between bytes a terminal sends
// together.
constexpr int TERM_KEYS_ESC_WAIT_MS = 150;
// How long the rest of a sequence (after ESC [ or ESC O, or a character's later
// bytes) may take to arrive: long, since no one types these by hand.
constexpr int TERM_KEYS_REST_WAIT_MS = 1000;

// A byte sequence the terminal description gives for a key, and the PC codes it stands for.
struct TermKeyForm {
    std::string bytes;
    uint8_t codes[2];
    int count;
};

enum TermKeyKind {
    TERM_KEY_CODES, // a key: count codes (1, or 0 and a scan code)
    TERM_KEY_DROP,  // bytes that are no key (unknown sequences, undecodable bytes)
    TERM_KEY_MORE,  // the bytes so far may begin a key: wait up to wait_ms for more
};

struct TermKey {
    TermKeyKind kind;
    size_t length; // bytes the key or the dropped bytes take (not for MORE)
    uint8_t codes[2];
    int count;
    int wait_ms; // MORE only
};

// The terminal description's capability names for keys and the codes they give.
struct TermKeyCapability {
    const char *name;
    uint8_t codes[2];
    int count;
};
extern const TermKeyCapability term_key_capabilities[];
extern const size_t term_key_capability_count;

// Decodes the key at the start of bytes (length > 0). complete: no more bytes came within
// the wait a MORE asked for, so what is there must be decided now. Characters beyond
// ASCII are decoded in the current locale and given as their code page 437 byte.
TermKey term_keys_decode(const unsigned char *bytes, size_t length, bool complete,
                         const std::vector<TermKeyForm> &forms);
