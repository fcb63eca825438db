// The type texts, formatted from the names and level labels of the type tables.
#include "fx/fx_type_text.h"

#include "fx/fx_types.h"

namespace {

// Copies the text and a NUL after it; returns where the NUL is, for the next piece.
char *copy(char *at, const char *text) {
    while (*text != '\0') {
        *at++ = *text++;
    }
    *at = '\0';
    return at;
}

} // namespace

const char *fx_type_prefix(FxGroup group) {
    static const char prefixes[][sizeof "Reverb: "] = {"Chorus: ", "Reverb: ", "EQ: "};
    return prefixes[group];
}

size_t fx_type_name(const FxValues &values, FxGroup group, char *text) {
    FxEqPair pair;
    if (group == FX_EQ && fx_eq_pair(values, &pair)) {
        // "bass +4 dB, treble -2 dB"
        char *at = copy(text, "bass ");
        at = copy(at, fx_eq_level_label(pair.bass));
        at = copy(at, " dB, treble ");
        at = copy(at, fx_eq_level_label(pair.treble));
        return static_cast<size_t>(copy(at, " dB") - text);
    }
    const char *name = fx_group_type_name(group, group == FX_EQ ? uint8_t{FX_TYPE_CUSTOM}
                                                                : fx_group_type(values, group));
    return static_cast<size_t>(copy(text, name) - text);
}

size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]) {
    char *at = copy(text, fx_type_prefix(group));
    return static_cast<size_t>(at - text) + fx_type_name(values, group, at);
}

void fx_type_summary(const FxValues &values, FormatSink sink, void *context) {
    for (unsigned group = FX_CHORUS; group <= FX_EQ; ++group) {
        char text[FX_TYPE_TEXT_WIDTH + 1];
        const size_t length = fx_type_text(values, static_cast<FxGroup>(group), text);
        if (group != FX_CHORUS) {
            sink(context, ',');
            sink(context, ' ');
        }
        for (size_t i = 0; i < length; ++i) {
            sink(context, text[i]);
        }
    }
}
