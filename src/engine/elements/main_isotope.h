#pragma once
// The most abundant isotope of an element: the one whose exact mass a high-resolution mass
// spectrum shows for the element in a molecule's monoisotopic peak.

#include "engine/elements/element_table.h"

namespace molarix {

// Of the isotopes in use (1 to isotopenzahl, at most ten), the first with the largest
// abundance above 0; nullptr when the record has none, as for a symbol that is not in the
// table.
const isotop* hauptisotop(const elementdaten& e);

}  // namespace molarix
