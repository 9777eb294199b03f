#pragma once
// The isotope-pattern score of a candidate ion against observed peaks, as a formula search
// ranks its hits: the ion's fine structure down to a fraction of its most abundant
// isotopologue, centroided at a resolving power, and matched with the observed peaks
// within a tolerance in ppm (pattern_match.h gives the score's formula, 0–100).

#include <optional>
#include <span>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"
#include "engine/hires/observed_peaks.h"

namespace molarix {

struct PatternScoreOptions {
    double resolvingPower = 100'000;
    double relativeThreshold = 1e-4;  // isotopologues below this fraction are left out
    double tolerancePpm = 5;          // > 0
};

// Nothing when the ion has no fine structure (an element without isotopes, a count that is
// not whole, too many isotopologues).
std::optional<double> patternScore(const Composition& ion, const PseTabelle& pse,
                                   std::span<const ObservedPeak> observed,
                                   const PatternScoreOptions& options = {});

}  // namespace molarix
