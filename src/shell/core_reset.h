// Puts every record of a run back as a fresh program finds it: the chip's ports, the
// effects values, the test note, the editor's selection and the console. The records
// stay static storage; this is for a program that runs the core more than once (the
// fuzz target, the benchmarks).
#pragma once

void core_reset();
