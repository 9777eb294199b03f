#include "engine/hires/pattern_score.h"

#include <vector>

#include "engine/hires/centroids.h"
#include "engine/hires/fine_structure.h"
#include "engine/hires/pattern_match.h"

namespace molarix {

std::optional<double> patternScore(const Composition& ion, const PseTabelle& pse,
                                   std::span<const ObservedPeak> observed,
                                   const PatternScoreOptions& options) {
    FineStructureOptions fo;
    fo.relativeThreshold = options.relativeThreshold;
    const FineStructureResult fine = fineStructure(ion, pse, fo);
    if (fine.status != FineStatus::ok) return std::nullopt;
    Resolution r;
    r.resolvingPower = options.resolvingPower;
    const std::vector<Centroid> c = centroids(fine.structure.peaks(), r);
    MatchOptions mo;
    mo.tolerancePpm = options.tolerancePpm;
    return matchPeaks(c, observed, mo).score;
}

}  // namespace molarix
