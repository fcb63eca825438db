// The PC keyboard's codes as the BIOS gives them: a key with a character gives that
// character; a key without one gives PC_KEY_EXTENDED, then its scan code.
#pragma once
#include <stdint.h>

enum PcKey : uint8_t {
    PC_KEY_EXTENDED = 0x00,
    PC_KEY_CTRL_C = 0x03,
    PC_KEY_BACKSPACE = 0x08,
    PC_KEY_TAB = 0x09,
    PC_KEY_ENTER = 0x0D,
    PC_KEY_ESC = 0x1B,
    PC_KEY_SPACE = 0x20,
};

enum PcScan : uint8_t {
    SCAN_CTRL_SPACE = 0x03, // Ctrl-@, which the PC gives as an extended key
    SCAN_BACK_TAB = 0x0F,
    SCAN_ALT_Q = 0x10, // the Alt letters, row by row from Q
    SCAN_F1 = 0x3B,    // F1 to F10 in a run
    SCAN_F6 = 0x40,
    SCAN_HOME = 0x47,
    SCAN_UP = 0x48,
    SCAN_PAGE_UP = 0x49,
    SCAN_LEFT = 0x4B,
    SCAN_CENTRE = 0x4C, // the keypad's 5
    SCAN_RIGHT = 0x4D,
    SCAN_END = 0x4F,
    SCAN_DOWN = 0x50,
    SCAN_PAGE_DOWN = 0x51,
    SCAN_INSERT = 0x52,
    SCAN_DELETE = 0x53,
    SCAN_ALT_1 = 0x78, // Alt-1 to Alt-9 in a run, then Alt-0
    SCAN_ALT_0 = 0x81,
    SCAN_F11 = 0x85,
    SCAN_F12 = 0x86,
};
