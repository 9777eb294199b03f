#pragma once
// Which element file the command line reads. --pse names it; without --pse the first of
// these that exists:
//   PSE.DAT in the current folder (as before, so scripts run beside their file keep it),
//   $MOLARIX_HOME/PSE.DAT (where the desktop program keeps the user's file),
//   ~/Molarix/PSE.DAT (its place when MOLARIX_HOME is not set),
//   the installed copy, share/molarix/PSE.DAT beside the program's bin/ folder.
// The file is opened for reading only: the command line never saves, so the installed copy
// that a user may read but not write serves as well.

#include <optional>
#include <string>
#include <vector>

#include "engine/elements/element_table.h"

namespace molarix::cli {

// The places looked at without --pse, in their order, each once.
std::vector<std::string> pseOrte();

// Loads the table from `pfad`, or from the first place of pseOrte() that exists. Throws
// RunError with the file error: when no place holds the file, "Datei nicht gefunden" and
// the places tried; when a file found beyond the current folder fails, its message and
// path.
void pseLaden(PseTabelle& pse, const std::optional<std::string>& pfad);

// The user's abbreviation list of the extended formula language: kAbbreviationFileName in
// $MOLARIX_HOME, or in ~/Molarix when MOLARIX_HOME is not set; empty when neither is known.
// The command line only reads it: a missing file gives the built-in defaults.
std::string abkuerzungsDatei();

// Switches ctx to the extended language with the user's abbreviation list (the defaults when
// the file is missing); each line the list refuses, and a file that cannot be read, is said
// on the error stream.
struct Context;
void erweitertLesen(Context& ctx);

}  // namespace molarix::cli
