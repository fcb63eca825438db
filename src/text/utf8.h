// UTF-8 read strictly, as the Unicode standard defines its well-formed sequences: what
// the host tools read from snapshots, fonts and documents, and what messages let through.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string_view>

// The code point of the UTF-8 character at text[*at], *at moved past it. False, *at
// unmoved, for bytes that are no character: a continuation byte first, a lead byte C0,
// C1 or F5 to FF, an overlong form, a surrogate, a code point above U+10FFFF, or a
// character the end of text cuts off.
bool utf8_next(std::string_view text, size_t *at, uint32_t *code);
