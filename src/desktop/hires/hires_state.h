#pragma once
// What the "Hochauflösung" page works on: the formula, the ion, the resolution, the
// threshold of the fine structure, the observed peaks with their tolerance, and the
// results it shows of them.

#include <string>

#include "engine/hires/fine_structure.h"
#include "engine/hires/ion_calculation.h"
#include "engine/hires/observed_peaks.h"

namespace molarix {

struct HiresState {
    std::string formula;    // Latin-1, as the formula field holds it
    std::string ion = "M";  // UTF-8, as the ion field shows it
    double resolvingPower = 100'000;
    FineThreshold thresholdKind = FineThreshold::relativeIntensity;
    double relativeThreshold = 1e-6;
    double totalProbability = 0.999;
    double tolerancePpm = 5;
    ObservedPeakList observed;

    // Of formula and ion as they stand.
    IonSetup setup;
    // The last pattern computed to its end for setup.ion (empty while none is).
    IonPatternResult pattern;
};

}  // namespace molarix
