// The score of a candidate ion against observed peaks, with caffeine's [M+H]+ measured as
// an independent calculator gives it (issue reference values: the monoisotopic m/z and the
// fine structure of M+1, which centroids at R = 100,000 into 15N, 13C with 17O, and 2H).

#include "engine/hires/pattern_score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/formula/ion.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using testing::fixturePse;

Composition protonatedCaffeine() {
    Composition c;
    c.entries = {{6, 0, 8}, {1, 0, 11}, {7, 0, 4}, {8, 0, 2}};
    c.charge = 1;
    return c;
}

std::vector<ObservedPeak> measuredCaffeine(double shiftU) {
    const ObservedPeak peaks[] = {
        {195.087652, 100}, {196.084687, 1.461}, {196.091007, 8.653 + 0.076}, {196.093929, 0.127}};
    std::vector<ObservedPeak> out;
    for (ObservedPeak p : peaks) out.push_back({p.mz + shiftU, p.intensity});
    return out;
}

TEST(PatternScore, MeasuredIonScoresNearFullAndAnElectronOffLosesByItsMassError) {
    const PseTabelle pse = fixturePse();
    const Composition ion = protonatedCaffeine();

    const std::optional<double> right = patternScore(ion, pse, measuredCaffeine(0));
    ASSERT_TRUE(right.has_value());
    // The M+2 lines (18O 0.41 %, 13C2 0.33 %) are above the list's smallest peak (2H,
    // 0.127 %) but not in it, and cost some points.
    EXPECT_GT(*right, 90);
    EXPECT_LE(*right, 100.0);

    // The list one electron mass high, as a neutral-mass reading would put it: every peak
    // 2.81 ppm off at a tolerance of 5 ppm. Only the matched peaks carry the mass term, so
    // the score loses less than a factor exp(-(2.81/5)²/2) but loses.
    const double ppm = static_cast<double>(kElectronMass) / 195.087652 * 1e6;
    const double weight = std::exp(-0.5 * (ppm / 5) * (ppm / 5));
    const std::optional<double> shifted =
        patternScore(ion, pse, measuredCaffeine(static_cast<double>(kElectronMass)));
    ASSERT_TRUE(shifted.has_value());
    EXPECT_LT(*shifted, *right - 1);
    EXPECT_GT(*shifted, *right * weight);

    // A formula of the same nominal mass whose pattern the list contradicts: C8H18OS2
    // ([M+H]+ 2.4 ppm away) has an M+2 of two 34S, some 9 %, that the list lacks.
    Composition sulfur;
    sulfur.entries = {{6, 0, 8}, {1, 0, 19}, {8, 0, 1}, {16, 0, 2}};
    sulfur.charge = 1;
    const std::optional<double> wrong = patternScore(sulfur, pse, measuredCaffeine(0));
    ASSERT_TRUE(wrong.has_value());
    EXPECT_LT(*wrong, 10);

    // A wider tolerance forgives the same error more.
    PatternScoreOptions wide;
    wide.tolerancePpm = 20;
    EXPECT_GT(*patternScore(ion, pse, measuredCaffeine(static_cast<double>(kElectronMass)), wide),
              *shifted);
}

TEST(PatternScore, NoScoreWithoutAFineStructure) {
    PseTabelle pse = fixturePse({1, 6});  // no nitrogen, no oxygen
    EXPECT_FALSE(patternScore(protonatedCaffeine(), pse, measuredCaffeine(0)).has_value());
    Composition half;
    half.entries = {{6, 0, 1.5L}, {1, 0, 4}};
    EXPECT_FALSE(patternScore(half, pse, measuredCaffeine(0)).has_value());
}

}  // namespace
}  // namespace molarix
