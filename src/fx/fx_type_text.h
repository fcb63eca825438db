// The texts that name a group's effect type: "Chorus: Hall 2", "Reverb: custom",
// "EQ: bass 0 dB, treble +8 dB".
#pragma once
#include <stddef.h>

#include "console/format.h"
#include "fx/fx.h"

// The longest text ("Chorus: Short Delay + Feedback", "EQ: bass -12 dB, treble -12 dB")
// is 30 characters; the editor shows each in a field of that width.
enum { FX_TYPE_TEXT_WIDTH = 30 };

// Puts the group's text in `text`, ended by a NUL, and returns its length. The editor
// blanks the rest of the field itself, in one fill.
size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]);

// The three texts on one line, unpadded, joined by ", ", without a line end.
void fx_type_summary(const FxValues &values, FormatSink sink, void *context);
