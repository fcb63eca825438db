// Writing the settings file, a piece at a time through the formatter's sink.
#include "fx/fx_settings.h"

#include "fx/fx_rows.h"
#include "fx/fx_type_text.h"

void fx_settings_write(const FxValues &values, FormatSink sink, void *context) {
    const FormatOut out = {sink, context};
    format_text(out, "# ");
    fx_type_summary(values, sink, context);
    format_text(out, "\n");
    for (uint8_t row = 0; row < FX_REGISTER_COUNT; ++row) {
        const FxRegister &reg = FxRegisterTable[row];
        const uint32_t value = fx_row_value(values, row);
        format_number(out, reg.id, FORMAT_HEX4);
        format_text(out, " ");
        // A 16-bit chorus row's high half never reaches the chip.
        format_number(out, reg.width == 32 ? value : value & 0xFFFFu,
                      reg.width == 32 ? FORMAT_HEX8 : FORMAT_HEX4);
        format_text(out, "\n");
    }
}
