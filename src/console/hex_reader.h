// Reads a hexadecimal number from the start of a text as formatted input with "%x" does.
#pragma once
#include <stdint.h>

// Leading blanks, an optional sign, an optional 0x or 0X, then hex digits of either
// case up to the first other character. On success stores the low 16 bits of the
// (possibly negated) number and returns true; without a digit stores nothing.
bool hex_read16(const char *text, uint16_t *value);

// The value of a hexadecimal digit of either case, or -1 for any other character; a byte
// wide, which the DOS build tests and keeps more cheaply than an int.
int8_t hex_digit(char c);
