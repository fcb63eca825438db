// The PC character set, for showing text cells outside the PC.
#pragma once
#include <stdint.h>

// The UTF-8 text of the glyph a PC shows for a character byte.
const char *cp437_to_utf8(unsigned char c);

// The character byte whose glyph is the Unicode code point c, the first in byte order
// (so a blank is byte 0), or -1 for a code point the PC cannot show.
int cp437_from_unicode(uint32_t c);
