// Matching centroids with observed peaks, and the pattern's score.

#include "engine/hires/pattern_match.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace molarix {
namespace {

std::vector<Centroid> pattern() {
    // Intensities 100 : 50 : 10 : 0.05 (the last one below the score's floor).
    std::vector<Centroid> c(4);
    const double mz[] = {500.0, 501.0, 502.0, 503.0};
    const double intensity[] = {100, 50, 10, 0.05};
    for (int i = 0; i < 4; ++i) {
        c[i].mz = mz[i];
        c[i].intensity = intensity[i];
        c[i].probability = intensity[i] / 200;
    }
    return c;
}

std::vector<ObservedPeak> observedAt(double ppm, std::vector<double> intensity) {
    std::vector<ObservedPeak> o;
    for (std::size_t i = 0; i < intensity.size(); ++i) {
        const double mz = 500.0 + static_cast<double>(i);
        o.push_back({mz * (1 + ppm * 1e-6), intensity[i]});
    }
    return o;
}

// 100 · exp(−χ²/2N) of the squared deviations each counted centroid adds, with weight 1.
double scoreOf(std::initializer_list<double> squaredDeviations) {
    double chi2 = 0;
    for (double d : squaredDeviations) chi2 += d;
    return 100 * std::exp(-chi2 / (2.0 * static_cast<double>(squaredDeviations.size())));
}

// The intensity deviation of an observed (scaled) against a calculated intensity, with
// σ = 0.1·c + 0.5.
double intensityTerm(double observed, double calculated) {
    const double d = (observed - calculated) / (0.1 * calculated + 0.5);
    return d * d;
}

TEST(PatternMatch, ScoreFallsWithMassErrorAndIntensityMisfit) {
    const std::vector<Centroid> c = pattern();
    const double e2 = 0.4 * 0.4;  // 2 ppm at 5 ppm tolerance, squared
    // (100, 100, 10) scaled onto (100, 50, 10) by least squares: k = 15100 / 20100.
    const double k = 15100.0 / 20100.0;
    // The first two peaks and a peak of another ion at 499 of the intensity given.
    const auto missingThirdWithAStrangerAt = [](double intensity) {
        std::vector<ObservedPeak> o = observedAt(0, {100, 50});
        o.push_back({499.0, intensity});
        return o;
    };
    const std::vector<ObservedPeak> missingThirdWithASmallStranger = missingThirdWithAStrangerAt(2);
    struct Case {
        const char* name;
        std::vector<ObservedPeak> observed;
        double score;
        std::size_t matched;
    };
    const Case cases[] = {
        {"perfect", observedAt(0, {1000, 500, 100, 0.5}), 100, 4},
        {"perfect on another scale", observedAt(0, {2, 1, 0.2}), 100, 3},
        {"all 2 ppm high", observedAt(2, {100, 50, 10, 0.05}), scoreOf({e2, e2, e2}), 4},
        // The third peak (10 %) is missing from a list that shows peaks down to 2 %...
        {"third peak missing", missingThirdWithASmallStranger,
         scoreOf({0, 0, intensityTerm(0, 10)}), 2},
        // ...but not from one whose smallest peak is 50 %: it may be there unseen.
        {"third peak below the list's smallest", observedAt(0, {100, 50}), 100, 2},
        // A list down to 6.25 %: the missing 10 % counts with weight 10/6.25 − 1 = 0.6.
        {"third peak a little above the list's smallest", missingThirdWithAStrangerAt(6.25),
         100 * std::exp(-0.6 * intensityTerm(0, 10) / (2 * 2.6)), 2},
        {"second peak too high", observedAt(0, {100, 100, 10}),
         scoreOf(
             {intensityTerm(100 * k, 100), intensityTerm(100 * k, 50), intensityTerm(10 * k, 10)}),
         3},
        {"beyond the tolerance", observedAt(6, {100, 50, 10}), 0, 0},
        {"nothing observed", {}, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MatchResult r = matchPeaks(c, k.observed);
        EXPECT_NEAR(r.score, k.score, 1e-9);
        EXPECT_EQ(r.matchedCount, k.matched);
        EXPECT_EQ(r.rows.size(), k.observed.size());
    }
}

TEST(PatternMatch, RowsGiveDeltasAndUnmatchedPeaks) {
    const std::vector<Centroid> c = pattern();
    // Out of order, with a foreign peak and one just outside the tolerance of 502.
    const std::vector<ObservedPeak> observed = {
        {501.0 + 501.0 * 3e-6, 40}, {499.2, 7}, {500.0 - 0.0005, 80}, {502.0 + 502.0 * 5.2e-6, 8}};
    const MatchResult r = matchPeaks(c, observed);
    ASSERT_EQ(r.rows.size(), 4u);
    EXPECT_EQ(r.matchedCount, 2u);
    const PeakMatch& foreign = r.rows[0];
    EXPECT_DOUBLE_EQ(foreign.observedMz, 499.2);
    EXPECT_FALSE(foreign.matched);
    EXPECT_DOUBLE_EQ(foreign.observedIntensity, 100 * 7.0 / 80);

    const PeakMatch& first = r.rows[1];
    ASSERT_TRUE(first.matched);
    EXPECT_EQ(first.centroid, 0u);
    EXPECT_DOUBLE_EQ(first.calculatedMz, 500.0);
    EXPECT_NEAR(first.deltaMilliDalton, -0.5, 1e-9);
    EXPECT_NEAR(first.deltaPpm, -1.0, 1e-9);
    EXPECT_DOUBLE_EQ(first.observedIntensity, 100);
    EXPECT_DOUBLE_EQ(first.calculatedIntensity, 100);

    const PeakMatch& second = r.rows[2];
    ASSERT_TRUE(second.matched);
    EXPECT_EQ(second.centroid, 1u);
    EXPECT_NEAR(second.deltaPpm, 3.0, 1e-6);
    EXPECT_NEAR(second.deltaMilliDalton, 501.0 * 3e-3, 1e-6);
    EXPECT_DOUBLE_EQ(second.calculatedIntensity, 50);

    EXPECT_FALSE(r.rows[3].matched);  // 5.2 ppm off
    MatchOptions wider;
    wider.tolerancePpm = 6;
    EXPECT_TRUE(matchPeaks(c, observed, wider).rows[3].matched);
    MatchOptions exact;
    exact.tolerancePpm = 0;
    const MatchResult e = matchPeaks(c, observedAt(0, {100, 50, 10}), exact);
    EXPECT_EQ(e.matchedCount, 3u);
    EXPECT_NEAR(e.score, 100, 1e-9);
    EXPECT_EQ(matchPeaks(c, observed, exact).matchedCount, 0u);
}

TEST(PatternMatch, AnObservedPeakGoesToItsNearestCentroid) {
    // Two centroids 2 ppm apart both find the one observed peak; the nearer keeps it.
    std::vector<Centroid> c(2);
    c[0].mz = 1000.0;
    c[0].intensity = 100;
    c[1].mz = 1000.002;
    c[1].intensity = 80;
    const std::vector<ObservedPeak> observed = {{1000.0015, 5}};
    const MatchResult r = matchPeaks(c, observed);
    ASSERT_EQ(r.rows.size(), 1u);
    ASSERT_TRUE(r.rows[0].matched);
    EXPECT_EQ(r.rows[0].centroid, 1u);
    EXPECT_EQ(r.matchedCount, 1u);
    // The one peak, scaled onto the pattern, is 80 exactly. Centroid 0 counts as missing,
    // with weight 100/80 − 1 = 0.25: the list's smallest peak (80 on the pattern's scale)
    // might have hidden a peak of 100 a little.
    const double ppm = (1000.0015 - 1000.002) / 1000.002 * 1e6;
    const double chi2 = 0.25 * intensityTerm(0, 100) + (ppm / 5) * (ppm / 5);
    EXPECT_NEAR(r.score, 100 * std::exp(-chi2 / (2 * 1.25)), 1e-9);
}

}  // namespace
}  // namespace molarix
