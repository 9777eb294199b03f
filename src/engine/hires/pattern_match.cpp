#include "engine/hires/pattern_match.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace molarix {

MatchResult matchPeaks(std::span<const Centroid> centroids, std::span<const ObservedPeak> observed,
                       const MatchOptions& options) {
    MatchResult result;
    // The observed peaks in rising m/z, for the rows and for the nearest-peak search.
    std::vector<std::size_t> order(observed.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return observed[a].mz < observed[b].mz; });
    double largestObserved = 0;
    for (const ObservedPeak& p : observed) largestObserved = std::max(largestObserved, p.intensity);

    result.rows.resize(observed.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        const ObservedPeak& p = observed[order[r]];
        result.rows[r].observedMz = p.mz;
        result.rows[r].observedIntensity =
            largestObserved > 0 ? 100 * p.intensity / largestObserved : 0;
    }

    // Each centroid's nearest observed row within the tolerance; each row keeps the nearest
    // centroid that chose it.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> rowOfCentroid(centroids.size(), kNone);
    std::vector<double> rowDistance(result.rows.size(), 0);
    for (std::size_t c = 0; c < centroids.size(); ++c) {
        const double mz = centroids[c].mz;
        const double tolerance = std::max(0.0, options.tolerancePpm) * 1e-6 * std::abs(mz);
        const auto it =
            std::lower_bound(result.rows.begin(), result.rows.end(), mz,
                             [](const PeakMatch& row, double m) { return row.observedMz < m; });
        std::size_t best = kNone;
        double bestDistance = 0;
        for (auto candidate : {it - (it == result.rows.begin() ? 0 : 1), it}) {
            if (candidate == result.rows.end()) continue;
            const double d = std::abs(candidate->observedMz - mz);
            if (d <= tolerance && (best == kNone || d < bestDistance)) {
                best = static_cast<std::size_t>(candidate - result.rows.begin());
                bestDistance = d;
            }
        }
        if (best == kNone) continue;
        PeakMatch& row = result.rows[best];
        if (row.matched) {
            if (bestDistance >= rowDistance[best]) continue;
            rowOfCentroid[row.centroid] = kNone;
        }
        row.matched = true;
        row.centroid = c;
        rowDistance[best] = bestDistance;
        rowOfCentroid[c] = best;
    }

    double largestCentroid = 0;
    for (const Centroid& c : centroids) largestCentroid = std::max(largestCentroid, c.intensity);
    for (PeakMatch& row : result.rows) {
        if (!row.matched) continue;
        const Centroid& c = centroids[row.centroid];
        row.calculatedMz = c.mz;
        row.calculatedIntensity = largestCentroid > 0 ? 100 * c.intensity / largestCentroid : 0;
        const long double delta = static_cast<long double>(row.observedMz) - c.mz;
        row.deltaPpm = static_cast<double>(delta / c.mz * 1e6L);
        row.deltaMilliDalton = static_cast<double>(delta * 1000);
        ++result.matchedCount;
    }

    // The score (pattern_match.h): the mean squared deviation of masses and intensities.
    std::vector<long double> calculated(centroids.size(), 0);
    long double calculatedByObserved = 0, observedSquared = 0;
    double smallestObserved = 100;
    for (const PeakMatch& row : result.rows) {
        smallestObserved = std::min(smallestObserved, row.observedIntensity);
    }
    for (std::size_t c = 0; c < centroids.size(); ++c) {
        calculated[c] = largestCentroid > 0 ? 100 * centroids[c].intensity / largestCentroid : 0;
        if (calculated[c] < options.scoreFloor || rowOfCentroid[c] == kNone) continue;
        const long double oi = result.rows[rowOfCentroid[c]].observedIntensity;
        calculatedByObserved += calculated[c] * oi;
        observedSquared += oi * oi;
    }
    if (calculatedByObserved > 0 && observedSquared > 0) {
        // The observed intensities on the calculated pattern's scale (least squares): the
        // largest observed peak may belong to another ion.
        const long double scale = calculatedByObserved / observedSquared;
        const long double detectable = scale * smallestObserved;
        long double chiSquared = 0;
        long double terms = 0;
        for (std::size_t c = 0; c < centroids.size(); ++c) {
            const long double ci = calculated[c];
            if (ci < options.scoreFloor) continue;
            const long double sigma =
                options.intensityRelativeError * ci + options.intensityAbsoluteError;
            if (rowOfCentroid[c] == kNone) {
                // Below the smallest peak the list holds it may be there unseen; from twice
                // that on it would have been seen, and in between it counts in part.
                const long double weight = std::clamp(ci / detectable - 1, 0.0L, 1.0L);
                chiSquared += weight * (ci / sigma) * (ci / sigma);
                terms += weight;
            } else {
                const PeakMatch& row = result.rows[rowOfCentroid[c]];
                const long double di = (scale * row.observedIntensity - ci) / sigma;
                // A tolerance of 0 takes exact matches only, without a mass term.
                const long double e =
                    options.tolerancePpm > 0 ? row.deltaPpm / options.tolerancePpm : 0.0L;
                chiSquared += e * e + di * di;
                terms += 1;
            }
        }
        result.score = static_cast<double>(100 * std::exp(-chiSquared / (2 * terms)));
    }
    return result;
}

}  // namespace molarix
