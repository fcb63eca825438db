// The simulated card: a file that keeps the chip's 47 effects registers from one run to
// the next, as the card keeps them until power-off. The run starts the registers from
// it (a settings file; a file not there yet leaves the chip as at power-up) and, when
// the run reached the chip and changed one of the 47, writes them back in FXSET's show
// format, replacing the file whole: a temporary file in the same directory, given the
// old file's owner, group and mode, synced, then renamed over it. A run that leaves the
// 47 as they started leaves the file as it was, byte for byte.
#pragma once
#include <string>

#include "fx/fx_settings.h"

// The card file at path, checked before the chip is touched: not there yet, or a
// regular file that keeps every rule of a settings file and names at least one register
// (its rows in registers); and its directory takes a new file, so that the write-back
// can be made. writes_back: the run may write the card back (the editor, FXSET with a
// file, a type or a send), so a card the write-back could not replace keeping its owner
// (read-only, another user's, in a sticky directory of another user) is refused now
// rather than lost at the end; a show only reads it. False with the reason in error.
bool card_load(const std::string &path, bool writes_back, FxSettings *registers,
               std::string *error);

// The chip's 47 effects registers as the run starts, set up from the card: what the
// write-back compares them with. Once the chip is powered up and given the card's rows.
void card_note_start();

// The simulated chip's 47 effects registers written to the card file at path (through a
// symbolic link, to the file it leads to) when the file is not there or one of them
// changed since card_note_start; rows 5 and 6 (0x140D, 0x140E) holding what every load
// gives them are no change. False with the reason in error, the file then as it was.
bool card_write_back(const std::string &path, std::string *error);
