// The type texts, formatted from the names and level labels of the type tables.
#include "fx/fx_type_text.h"

#include "fx/fx_types.h"

namespace {

// Copies the form, putting `first` in place of each \1 and `second` in place of \2.
char *fill(char *at, const char *form, const char *first, const char *second) {
    for (; *form != '\0'; ++form) {
        const char *from = *form == '\1' ? first : *form == '\2' ? second : nullptr;
        if (from == nullptr) {
            *at++ = *form;
        } else {
            while (*from != '\0') {
                *at++ = *from++;
            }
        }
    }
    return at;
}

} // namespace

size_t fx_type_text(const FxValues &values, FxGroup group, char (&text)[FX_TYPE_TEXT_WIDTH + 1]) {
    static const char *const forms[] = {"Chorus: \1", "Reverb: \1", "EQ: bass \1 dB, treble \2 dB"};
    const char *form = forms[group];
    const char *first;
    const char *second = nullptr;
    FxEqPair pair;
    if (group == Chorus) {
        first = fx_chorus_name(fx_chorus_type(values));
    } else if (group == Reverb) {
        first = fx_reverb_name(fx_reverb_type(values));
    } else if (fx_eq_pair(values, &pair)) {
        first = fx_eq_level_label(pair.bass);
        second = fx_eq_level_label(pair.treble);
    } else {
        form = "EQ: \1";
        first = "custom";
    }
    char *at = fill(text, form, first, second);
    *at = '\0';
    return static_cast<size_t>(at - text);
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
