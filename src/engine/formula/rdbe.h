#pragma once
// Ring and double-bond equivalents: RDBE = 1 + Σ nᵢ(vᵢ − 2)/2 over the atoms of the
// composition, with one valence vᵢ per element (valence table in rdbe.cpp: H, halogens 1;
// O, S, Se 2; N, P, As, B 3; C, Si, Ge 4; alkali metals 1; alkaline earths 2; …).
// For an ion the sum runs over the ion's own atoms and its charge is not counted: an
// even-electron ion gets a half-integer value (C8H11N4O2 [M+H]+ of caffeine: 5.5), an
// odd-electron ion or a neutral molecule a whole one (caffeine C8H10N4O2: 6).

#include <optional>

#include "engine/formula/extended_formula.h"

namespace molarix {

// The valence the RDBE counts for element oz; nullopt for an element without one in the
// table (noble gases, most transition metals): such a composition has no RDBE.
std::optional<int> rdbeValence(int oz);

std::optional<long double> rdbe(const Composition& composition);

}  // namespace molarix
