#include "voices/audition.h"

AuditionVoice audition_voice = {128, 128, 128, 0, 53248, 32};

void audition_start() {}

void audition_handle_key(uint8_t) {}

void audition_release() {}
