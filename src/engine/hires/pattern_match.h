#pragma once
// Accurate-mass matching of a calculated pattern (its centroids) with observed peaks.
//
// Each centroid is matched to the nearest observed peak whose m/z lies within the tolerance
// (|Δ| ≤ tolerancePpm · 1e-6 · calculated m/z). Several centroids may pick the same observed
// peak; it is then matched to the nearest of them, and the others count as unmatched.
// Δ = observed − calculated, in ppm of the calculated m/z and in mDa.
//
// The score (0–100) says how well the observed peaks fit the calculated pattern, in mass and
// in intensity, each peak of the pattern counting alike, so that a missing or misfit minor
// isotope peak (a 34S, a 13C2) weighs as much as the base peak. As SIRIUS does (Böcker et
// al., Bioinformatics 25 (2009) 218), each deviation is measured against a normal error:
//   over the centroids i with intensity c_i ≥ scoreFloor (% of the largest centroid),
//   o_i = the intensity of the observed peak matched to i, scaled onto the pattern by the
//     least-squares factor k = Σ c_i o_i / Σ o_i² over the matched centroids,
//   σ_i = intensityRelativeError · c_i + intensityAbsoluteError,
//   a matched centroid adds (Δppm_i / tolerancePpm)² + ((k·o_i − c_i) / σ_i)² with weight 1,
//   an unmatched one (c_i / σ_i)² with weight u_i = clamp(c_i / (k·o_min) − 1, 0, 1), o_min
//     the smallest observed peak: the list shows nothing smaller, so a peak below it may be
//     there unseen, one of twice its size would have been seen, and one between counts in
//     part (no score jumps as a peak crosses the smallest one's size),
//   score = 100 · exp(−χ² / 2N), χ² the weighted sum and N the sum of the weights;
//   0 when no centroid matched.
// So a perfect match (every centroid found, intensities in proportion, no mass error) gives
// 100; each peak a whole tolerance off in mass, or one error σ off in intensity, gives 61;
// a formula whose pattern has a peak of 9 % that the spectrum lacks scores near 0.
// Observed peaks that match no centroid do not enter the score (a spectrum holds other ions
// too); they are listed as unmatched.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/hires/centroids.h"
#include "engine/hires/observed_peaks.h"

namespace molarix {

struct MatchOptions {
    double tolerancePpm = 5;  // ≥ 0; 0 takes exact matches only
    double scoreFloor = 0.1;  // % of the largest centroid: smaller centroids leave the score
    // The intensity error expected of a peak, as a fraction of it and in % of the largest
    // centroid: isotope ratios of high-resolution instruments are good to some 10 %, and
    // small peaks are no surer than about half a per cent of the base peak.
    double intensityRelativeError = 0.10;
    double intensityAbsoluteError = 0.5;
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
