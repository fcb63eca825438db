// The files SNAPKEYS.COM reads and writes, shared by the helper and the host side of
// the DOSBox tests. Records are bytes, words little-endian.
#pragma once
#include <stdint.h>

// Key file: records of four bytes, in the order of the key script.
//   key:  'K', AL for int 16h AH=00h/01h, AL for AH=10h/11h, the scan code (AH)
//   snap: 'S', 0, 0, 0 - the screen is dumped when the program next asks for a key
enum : uint8_t { KEYS_KEY = 'K', KEYS_SNAP = 'S' };
enum : unsigned { KEYS_RECORD_BYTES = 4, KEYS_MAX_RECORDS = 1024 };

// Dump file: records one after the other.
//   dump:    'D', kind, columns, rows, cursor column, cursor row (from 0), video mode, 0,
//            then rows * columns cells of two bytes (character, attribute) from the text
//            memory shown: B000 in mode 7, B800 otherwise
//   end:     'E', exit code, termination type (int 21h AH=4Dh), flags, keys not taken
//            (a word), 0, 0
//   failure: 'X', step, DOS error code (a word), 0, 0, 0, 0 - the helper's exit status is 255
enum : uint8_t { DUMP_SCREEN = 'D', DUMP_END = 'E', DUMP_FAILURE = 'X' };
enum : uint8_t { SCREEN_START = 0, SCREEN_SNAP = 1, SCREEN_FINAL = 2 };
enum : uint8_t { END_SCRIPT_ENDED = 1, END_DUMPS_LOST = 2 };
enum : uint8_t {
    FAILED_ARGUMENTS = 1,
    FAILED_KEYS = 2,
    FAILED_MEMORY = 3,
    FAILED_EXEC = 4,
};
enum : unsigned { DUMP_HEADER_BYTES = 8 };

// The status a program gets when the key script runs out while it waits for a key.
enum : uint8_t { SCRIPT_ENDED_STATUS = 3 };
