// Puts every record of the core back as a fresh program finds it: the chip's ports
// (emu_chip), the effects values and the rows' accesses (fx_values, fx_loaded_access),
// the test note (audition_voice), the editor's selection and type-text layout (editor),
// the console (console) and FXSET's file (fxset_file_settings). The records stay static
// storage; this is for a program that runs the core more than once (the tests, the fuzz
// target, the benchmarks).
#pragma once

void core_reset();
