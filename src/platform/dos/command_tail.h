// DOS's command tail as FXSET.COM's words. Built for the host tests too: it is plain
// code over the tail's bytes.
#pragma once
#include <stddef.h>

#include "shell/fxset_args.h"

// Splits a command tail into words at blanks and tabs; a carriage return ends it. A
// double quote starts or ends a part where blanks belong to the word (`/R "Hall 2"`);
// the quotes themselves are dropped. False and the error for an unmatched quote or a
// tail longer than FXSET_TAIL_MAX.
bool dos_split_tail(const char *tail, size_t length, FxsetTail *split, FxsetArgsError *error);
