// Writing the settings file, through the formatter's sink.
#include "fx/fx_settings.h"

#include "fx/fx_rows.h"
#include "fx/fx_type_text.h"

namespace {

void emit(FormatSink sink, void *context, const char *format, ...)
    __attribute__((format(printf, 3, 4)));

void emit(FormatSink sink, void *context, const char *format, ...) {
    va_list args;
    va_start(args, format);
    format_to_sink(sink, context, format, args);
    va_end(args);
}

} // namespace

// The summary goes behind a '#', so fx_settings_read skips it and takes back the registers alone.
void fx_settings_write(const FxValues &values, FormatSink sink, void *context) {
    emit(sink, context, "# ");
    fx_type_summary(values, sink, context);
    emit(sink, context, "\n");
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister &reg = FxRegisterTable[row];
        const uint32_t value = fx_row_value(values, row);
        // A 16-bit chorus row's high half never reaches the chip.
        if (reg.width == 32) {
            // uint32_t may be an int or a long by target; the cast fits %lx on either.
            emit(sink, context, "%04x %08lx\n", reg.id, static_cast<unsigned long>(value));
        } else {
            // %04x sets only a least width: unmasked, 0x000112AB would print as 112ab, five
            // digits, which fx_settings_read refuses for a 16-bit row.
            emit(sink, context, "%04x %04x\n", reg.id, static_cast<unsigned>(value & 0xFFFFu));
        }
    }
}
