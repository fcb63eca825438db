// FXEDIT.TXT, the DOS user's manual, made from a template and the README: the template's
// own text, and directives that take the README's paragraphs, tables, lists and code
// blocks, so the manual and the README say the same where they say the same thing.
// The manual is code page 437 with CR LF line ends, no line wider than 79 columns.
//
// Template lines (UTF-8):
//   # Title                       a heading: the title in capitals, a rule of ─ under it
//   @rename WORD NAME             from here on, the word WORD reads NAME (fxsim: FXSIM.COM)
//   @paragraph SECTION | N [| S]  the README section's Nth paragraph (only its first S sentences)
//   @after-table SECTION          the paragraphs after the section's table
//   @table SECTION                the section's table, its columns wrapped to fit
//   @list SECTION                 the section's first list, as a list
//   @item SECTION | TEXT          the item of the section's list that starts with TEXT
//   @code SECTION | N             the section's Nth code block, indented
//   @# ...                        a comment
//   two blanks first              a line kept as it is
//   anything else                 prose, wrapped; a blank line ends a paragraph
// SECTION is a README heading's text; @VERSION@ anywhere is the version. A directive the
// README cannot serve fails the whole manual.
#pragma once

#include <string>

const int dosdoc_width = 79;

// The manual's bytes. On failure returns false and says why in error.
bool dosdoc_make(const std::string &readme, const std::string &manual_template,
                 const std::string &version, std::string &manual, std::string &error);

// Markdown inline text as plain text: code spans and emphasis lose their marks.
std::string dosdoc_plain(const std::string &markdown);

// UTF-8 text in code page 437: ASCII as it is, other characters as the PC byte with the
// same glyph, a few (— × ’ “ ” …) as their ASCII look-alikes. Fails on any other.
bool dosdoc_cp437(const std::string &utf8, std::string &cp437, std::string &error);
