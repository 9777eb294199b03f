#pragma once
// The lines of the molecule page's peak list, one per peak of the pattern.

#include <string>

#include "engine/isotopes/isotope_pattern.h"

namespace molarix {

// " 1:  18.011  100.000000": the index in 2 characters, the mass with 3 decimals in at
// least 6, the abundance in percent with 6 decimals in at least 10, cut to 30 characters.
std::string peakListLine(int index, const peak& p);

}  // namespace molarix
