// The type texts, formatted from the names and level labels of the type tables.
#include "fx/fx_type_text.h"

#include "fx/fx_types.h"

namespace {

// Copies the form, putting names[0] in place of each \1 and names[1] in place of \2, and
// a NUL after it; returns where the NUL is. names may be null for a form without either.
char *fill(char *at, const char *form, const char *const *names) {
    for (; *form != '\0'; ++form) {
        if (*form != '\1' && *form != '\2') {
            *at++ = *form;
            continue;
        }
        for (const char *from = names[*form - 1]; *from != '\0'; ++from) {
            *at++ = *from;
        }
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
        const char *const labels[2] = {fx_eq_level_label(pair.bass),
                                       fx_eq_level_label(pair.treble)};
        return static_cast<size_t>(fill(text, "bass \1 dB, treble \2 dB", labels) - text);
    }
    // A type's name has no \1 or \2: copied as it is.
    const char *name = fx_group_type_name(group, group == FX_EQ ? uint8_t{FX_TYPE_CUSTOM}
                                                                : fx_group_type(values, group));
    return static_cast<size_t>(fill(text, name, nullptr) - text);
}

size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]) {
    char *at = fill(text, fx_type_prefix(group), nullptr);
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
