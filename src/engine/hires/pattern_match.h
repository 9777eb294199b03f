#pragma once
// Accurate-mass matching of a calculated pattern (its centroids) with observed peaks.
//
// Each centroid is matched to the nearest observed peak whose m/z lies within the tolerance
// (|Δ| ≤ tolerancePpm · 1e-6 · calculated m/z). Several centroids may pick the same observed
// peak; it is then matched to the nearest of them, and the others count as unmatched.
// Δ = observed − calculated, in ppm of the calculated m/z and in mDa.
//
// The score (0–100) is a cosine similarity of the two patterns' intensities, weighted by the
// mass error, in the manner mMass and SIRIUS score isotope patterns:
//   over the centroids i with intensity ≥ scoreFloor (% of the largest centroid),
//   c_i = the centroid's intensity, o_i = the intensity of the observed peak matched to it
//   (0 when none is), w_i = exp(−½ (Δppm_i / tolerancePpm)²),
//   score = 100 · Σ w_i c_i o_i / ( √(Σ c_i²) · √(Σ o_i²) ),   0 when no centroid matched.
// So a perfect match (every centroid found, intensities in proportion, no mass error) gives
// 100; a missing peak, intensities out of proportion or mass errors lower it. Observed
// peaks that match no centroid do not enter the score (a spectrum holds other ions too);
// they are listed as unmatched.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/hires/centroids.h"
#include "engine/hires/observed_peaks.h"

namespace molarix {

struct MatchOptions {
    double tolerancePpm = 5;  // ≥ 0; 0 takes exact matches only
    double scoreFloor = 0.1;  // % of the largest centroid: smaller centroids leave the score
};

// One row per observed peak.
struct PeakMatch {
    double observedMz = 0;
    double observedIntensity = 0;  // % of the largest observed peak
    bool matched = false;
    // When matched:
    std::size_t centroid = 0;  // index into the centroids
    double calculatedMz = 0;
    double calculatedIntensity = 0;  // % of the largest centroid
    double deltaPpm = 0;             // (observed − calculated)/calculated · 1e6
    double deltaMilliDalton = 0;     // (observed − calculated) · 1000
};

struct MatchResult {
    std::vector<PeakMatch> rows;  // one per observed peak, in rising observed m/z
    std::size_t matchedCount = 0;
    double score = 0;  // 0–100
};

MatchResult matchPeaks(std::span<const Centroid> centroids, std::span<const ObservedPeak> observed,
                       const MatchOptions& options = {});

}  // namespace molarix
