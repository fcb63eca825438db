// The texts that name a group's effect type: "Chorus: Hall 2", "Reverb: custom",
// "EQ: bass 0 dB, treble +8 dB". Each is the group's fixed prefix ("Chorus: ") and the
// part that names the type ("Hall 2"), so a screen can draw the prefix once.
#pragma once
#include <stddef.h>

#include "console/format.h"
#include "fx/fx.h"

// The longest text ("Chorus: Short Delay + Feedback", "EQ: bass -12 dB, treble -12 dB")
// is 30 characters; the editor shows each in a field of that width.
enum { FX_TYPE_TEXT_WIDTH = 30 };

// "Chorus: ", "Reverb: ", "EQ: ".
const char *fx_type_prefix(FxGroup group);

// Puts the part after the prefix in `text`, ended by a NUL, and returns its length.
size_t fx_type_name(const FxValues &values, FxGroup group, char *text);

// Puts the whole text in `text`, ended by a NUL, and returns its length.
size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]);

// The three texts on one line, unpadded, joined by ", ", without a line end.
void fx_type_summary(const FxValues &values, FormatSink sink, void *context);
