#pragma once
// "Fehlende Daten" for the entries of a formula that the isotope pattern had to pass over.

#include "isotopes/isotope_pattern.h"

namespace molarix {

struct CompanionWindows;

// Names the last entry without data in "Fehlende Daten" and shows the window, as often as
// the pattern met such an entry; does nothing when every entry had data.
void showMissingData(CompanionWindows& windows, const PatternResult& result);

}  // namespace molarix
