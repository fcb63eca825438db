// FXSET's run: the settings file checked, the chip found, its effects registers shown
// or set.
#include "shell/fxset.h"

#include "console/format.h"
#include "fx/fx.h"
#include "fx/fx_settings.h"
#include "fx/fx_type_text.h"
#include "fx/fx_types.h"
#include "shell/driver.h"
#include "voices/fm_passthrough.h"

namespace {

// Collects characters into lines for one of the outputs: a piece goes out at each line
// end and whenever the buffer is full, so the settings text takes a call a line.
struct LineSink {
    explicit LineSink(void (*to)(const char *text)) : write(to), length(0) {}
    void (*write)(const char *text);
    size_t length;
    char text[84]; // the line so far, from 0 to length
};

void flush(LineSink &sink) {
    if (sink.length != 0) {
        sink.text[sink.length] = '\0';
        sink.write(sink.text);
        sink.length = 0;
    }
}

void put(void *context, char c) {
    LineSink &sink = *static_cast<LineSink *>(context);
    sink.text[sink.length++] = c;
    if (c == '\n' || sink.length == sizeof sink.text - 1) {
        flush(sink);
    }
}

// The sink's pieces, as the formatter's own functions write them.
FormatOut pieces(LineSink &sink) {
    return FormatOut{put, &sink};
}

// Whether the file names a register: one with none (empty, or comments and blank lines
// only, as a shell leaves "FXSET F > F") is no setting.
bool names_a_register(const FxSettings &settings) {
    for (bool given : settings.given) {
        if (given) {
            return true;
        }
    }
    return false;
}

// The file's rows, in fxset_file_settings, when it keeps every rule and names a register;
// otherwise one line on err: the program, the file (and the line), why.
bool check_file(const FxsetArgs &args, const FxsetFile &file, const FxsetOutput &output) {
    LineSink err(output.err);
    const FormatOut out = pieces(err);
    FxSettingsError error;
    error.line = 0;
    const char *why = file.failure;
    if (why == nullptr) {
        if (!fx_settings_read(file.text, &fxset_file_settings, &error)) {
            why = error.message;
        } else if (!names_a_register(fxset_file_settings)) {
            why = "no register line: the file is empty or holds comments only";
        } else {
            return true;
        }
    }
    // The name the platform quoted goes as it stands.
    const bool quoted = file.quoted_name != nullptr;
    const char *const texts[] = {output.program, quoted ? file.quoted_name : args.file, why};
    format_form(out, error.line != 0 ? "%1: '%2', line %u: %3\n" : "%1: '%2': %3\n",
                {texts, quoted ? format_text : format_quote_path, 0, error.line});
    return false;
}

// The file's values, then the types in the order the switches are listed. The choices
// were checked as they were read: a type 1..8, a level 0..11.
void apply(const FxsetArgs &args, const FxSettings *settings) {
    if (settings != nullptr) {
        fx_settings_apply(*settings, fx_values);
    }
    if (args.chorus != FX_TYPE_CUSTOM) {
        fx_set_chorus_type(fx_values, args.chorus);
    }
    if (args.reverb != FX_TYPE_CUSTOM) {
        fx_set_reverb_type(fx_values, args.reverb);
    }
    if (args.bass != FX_EQ_NO_LEVEL || args.treble != FX_EQ_NO_LEVEL) {
        const FxEqPair pair = fx_eq_choose(fx_values, args.bass, args.treble);
        fx_set_eq(fx_values, pair);
    }
}

} // namespace

FxSettings fxset_file_settings;

FxsetStatus fxset_run(const FxsetArgs &args, const FxsetFile &file, const FxsetOutput &output) {
    LineSink out(output.out);
    const bool has_file = args.file != nullptr;
    if (has_file && !check_file(args, file, output)) {
        return FXSET_REFUSED;
    }
    if (!emu_detect()) {
        output.err(driver_not_detected_message);
        return FXSET_NOT_DETECTED;
    }
    fx_load_all();
    const bool types = fxset_types_given(args);
    const bool sends = fxset_sends_given(args);
    if (fxset_only_shows(args)) {
        fx_settings_write(fx_values, put, &out);
        flush(out);
        return FXSET_DONE;
    }
    if (has_file || types) {
        apply(args, has_file ? &fxset_file_settings : nullptr);
        fx_store_all();
    }
    uint32_t reverb = args.fm_reverb;
    uint32_t chorus = args.fm_chorus;
    bool answered = true;
    if (sends) {
        // A send not given is read before the set-up, which clears both.
        if (reverb == FXSET_NO_SEND) {
            reverb = fm_passthrough_reverb_send();
        }
        if (chorus == FXSET_NO_SEND) {
            chorus = fm_passthrough_chorus_send();
        }
        answered = fm_passthrough_enable();
        fm_passthrough_apply_sends(reverb, chorus);
    }
    const FormatOut line = pieces(out);
    format_text(line, "FX Processor set: ");
    fx_type_summary(fx_values, put, &out);
    if (sends) {
        format_text(line, ", FM sends: reverb ");
        format_number(line, reverb, FORMAT_DECIMAL);
        format_text(line, ", chorus ");
        format_number(line, chorus, FORMAT_DECIMAL);
    }
    put(&out, '\n');
    if (!answered) {
        output.err(output.program);
        output.err(": the chip did not answer during the FM pass-through set-up\n");
        return FXSET_NOT_DETECTED;
    }
    return FXSET_DONE;
}

FxsetStatus fxset_refuse(const FxsetArgsError &error, const FxsetOutput &output) {
    output.err(output.program);
    output.err(": ");
    LineSink err(output.err);
    fxset_args_error_write(pieces(err), error, format_quote_token);
    put(&err, '\n');
    return FXSET_REFUSED;
}

namespace {

// "  3 Chorus 3": a type as the lists show it.
void put_type(const FormatOut &out, uint8_t type, const char *name) {
    format_text(out, "  ");
    format_number(out, type, FORMAT_DECIMAL);
    format_text(out, " ");
    format_text(out, name);
}

} // namespace

void fxset_write_types(const FxsetOutput &output) {
    LineSink sink(output.out);
    const FormatOut out = pieces(sink);
    // Two columns, the second where the longest chorus name leaves room. A line is
    // shorter than the sink's buffer, so the sink's length is the column.
    format_text(out, "Chorus types:                 Reverb types:\n");
    for (uint8_t type = 1; type <= FX_CHORUS_TYPES; ++type) {
        put_type(out, type, fx_chorus_name(type));
        while (sink.length < 30) {
            put(&sink, ' ');
        }
        put_type(out, type, fx_reverb_name(type));
        put(&sink, '\n');
    }
    format_text(out, "Bass and treble levels (dB):");
    for (uint8_t level = 0; level < FX_EQ_LEVELS; ++level) {
        format_text(out, " ");
        format_text(out, fx_eq_level_label(level));
    }
    put(&sink, '\n');
}
