// fxsim --fxset: FXSET's own run, with fxset's Linux switches, on the simulated chip
// that fxsim's options set up (a card file, a trace), with FXSET's outputs and statuses.
#pragma once
#include "shared/headless/options.h"

// words[0..count): FXSET's arguments, the words after --fxset. Returns the exit status.
int fxset_on_sim(const FxsimOptions &options, int count, const char *const *words);
