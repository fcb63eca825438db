// The type texts, formatted from the names and level labels of the type tables.
#include "fx/fx_type_text.h"

#include "fx/fx_types.h"

namespace {

// Appends a text where the text so far ends; the buffer holds the longest text.
char *append(char *at, const char *text) {
    while (*text != '\0') {
        *at++ = *text++;
    }
    return at;
}

} // namespace

size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]) {
    char *at = text;
    FxEqPair pair;
    if (group == Eq) {
        at = append(at, "EQ: ");
        if (fx_eq_pair(values, &pair)) {
            at = append(append(at, "bass "), fx_eq_level_label(pair.bass));
            at = append(append(at, " dB, treble "), fx_eq_level_label(pair.treble));
            at = append(at, " dB");
        } else {
            at = append(at, "custom");
        }
    } else {
        const uint8_t type = group == Chorus ? fx_chorus_type(values) : fx_reverb_type(values);
        at = append(at, group == Chorus ? "Chorus: " : "Reverb: ");
        at = append(at, type == FX_TYPE_CUSTOM ? "custom"
                        : group == Chorus      ? fx_chorus_name(type)
                                               : fx_reverb_name(type));
    }
    const size_t length = static_cast<size_t>(at - text);
    while (at != text + FX_TYPE_TEXT_WIDTH) {
        *at++ = ' ';
    }
    *at = '\0';
    return length;
}

void fx_type_summary(const FxValues &values, FormatSink sink, void *context) {
    for (unsigned group = Chorus; group <= Eq; ++group) {
        char text[FX_TYPE_TEXT_WIDTH + 1];
        const size_t length = fx_type_text(values, static_cast<FxGroup>(group), text);
        if (group != Chorus) {
            sink(context, ',');
            sink(context, ' ');
        }
        for (size_t i = 0; i < length; ++i) {
            sink(context, text[i]);
        }
    }
}
