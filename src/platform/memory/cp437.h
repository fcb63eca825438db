// The PC character set, for showing text cells outside the PC.
#pragma once

// The UTF-8 text of the glyph a PC shows for a character byte.
const char *cp437_to_utf8(unsigned char c);
