// The PC character set, for showing text cells outside the PC.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string_view>

// The UTF-8 text of the glyph a PC shows for a character byte.
const char *cp437_to_utf8(unsigned char c);

// The character byte whose glyph is the Unicode code point c, the first in byte order
// (so a blank is byte 0), or -1 for a code point the PC cannot show.
int cp437_from_unicode(uint32_t c);

// The code point of the UTF-8 character at text[*at], *at moved past it; false for a
// broken or cut-off character.
bool utf8_next(std::string_view text, size_t *at, uint32_t *code);
