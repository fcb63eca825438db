// The type texts, formatted from the names and level labels of the type tables.
#include "fx/fx_type_text.h"

#include "fx/fx_types.h"

size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]) {
    const char *prefix = "EQ";
    uint8_t type = FX_TYPE_CUSTOM;
    FxEqPair pair;
    if (group == Chorus) {
        prefix = "Chorus";
        type = fx_chorus_type(values);
    } else if (group == Reverb) {
        prefix = "Reverb";
        type = fx_reverb_type(values);
    }
    size_t length;
    if (group == Eq && fx_eq_pair(values, &pair)) {
        length = format_to_buffer(text, sizeof text, "EQ: bass %s dB, treble %s dB",
                                  fx_eq_level_label(pair.bass), fx_eq_level_label(pair.treble));
    } else {
        const char *name = type == FX_TYPE_CUSTOM ? "custom"
                           : group == Chorus      ? fx_chorus_name(type)
                                                  : fx_reverb_name(type);
        length = format_to_buffer(text, sizeof text, "%s: %s", prefix, name);
    }
    for (size_t i = length; i < FX_TYPE_TEXT_WIDTH; ++i) {
        text[i] = ' ';
    }
    text[FX_TYPE_TEXT_WIDTH] = '\0';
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
