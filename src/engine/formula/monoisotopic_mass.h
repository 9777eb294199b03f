#pragma once
// The monoisotopic mass of a formula: every atom counted with the exact mass of its
// element's most abundant isotope, as the molecular peak of a high-resolution spectrum
// shows it. The molar mass (molar_mass.h) counts the atomic masses instead.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/real48.h"
#include "engine/elements/element_table.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

struct Monoisotopisch {
    // The sum over the entries of anzahlreal * the main isotope's masse, rounded to Real48
    // after every addition, as the molar mass is summed; nothing when an entry's element has
    // no isotope data.
    std::optional<Real48> masse;
    // The symbols (as stored, " X") of the entries without isotope data, in formula order.
    std::vector<std::string> fehlende;
};

// For the composition of a scanned formula (formelzerlegen has run). An entry whose symbol
// was not found (oz 0) has no isotope data unless record 0 carries some.
Monoisotopisch monoisotopischemasse(const FormulaState& state, const PseTabelle& pse);

}  // namespace molarix
