#include "voices/fm_passthrough.h"

void fm_passthrough_silence() {}

bool fm_passthrough_enable() { return true; }

void fm_passthrough_apply_sends(uint32_t, uint32_t) {}
