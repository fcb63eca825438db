// The register editor: its screen and its command loop.
#pragma once
#include <stdint.h>

void editor_run();
