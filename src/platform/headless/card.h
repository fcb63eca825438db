// The simulated card: a file that keeps the chip's 47 effects registers from one run to
// the next, as the card keeps them until power-off. The run starts the registers from
// it (a settings file; a file not there yet leaves the chip as at power-up) and, when
// the run reached the chip, writes them back in FXSET's show format, replacing the file
// whole: a temporary file in the same directory, synced, then renamed over it.
#pragma once
#include <string>

#include "fx/fx_settings.h"

// The card file at path, checked before the chip is touched: not there yet, or a
// regular file that keeps every rule of a settings file (its rows in registers); and its
// directory takes a new file, so that the write-back can be made. False with the
// reason in error.
bool card_load(const std::string &path, FxSettings *registers, std::string *error);

// The simulated chip's 47 effects registers written to the card file at path (through a
// symbolic link, to the file it leads to). False with the reason in error, the file
// then as it was.
bool card_write_back(const std::string &path, std::string *error);
