#include "engine/isotopes/isotope_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "engine/elements/element_table.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using testing::FixtureElement;
using testing::FixtureIsotope;

struct Peak {
    long double masse;
    long double haeufigkeit;
};

struct Pattern {
    std::vector<Peak> peaks;
    std::vector<std::string> fehlende;
};

// Scans the formula and runs the engine, as the molecule page does.
Pattern pattern(const std::string& formula, const PseTabelle& pse, IsotopeState* state = nullptr) {
    FormulaState fs;
    setFormula(fs, formula);
    formelleeren(fs);
    formelzerlegen(fs, pse);
    auto own = std::make_unique<IsotopeState>();
    IsotopeState& iso = state ? *state : *own;
    Pattern p;
    p.fehlende = isotopenmuster(iso, fs, pse).fehlende;
    for (int i = 1; i <= peakCount(iso.peaktabelle); ++i) {
        p.peaks.push_back({iso.peaktabelle[i].masse, iso.peaktabelle[i].haeufigkeit});
    }
    return p;
}

long double r48(long double x) {
    return Real48(x);
}

void expectPeaks(const Pattern& got, const std::vector<Peak>& expected, long double relTol = 0) {
    ASSERT_EQ(got.peaks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(got.peaks[i].masse, expected[i].masse);
        EXPECT_NEAR(got.peaks[i].haeufigkeit, expected[i].haeufigkeit,
                    relTol * expected[i].haeufigkeit);
    }
}

// ---------------------------------------------------------------------------------------
// Small cases worked out by hand.

TEST(IsotopePattern, OneIsotopeElementUsesTheAtomicMass) {
    // Three atoms of an element with atomic mass 18.998 and a single isotope.
    const PseTabelle pse = testing::fixturePse();
    expectPeaks(pattern("F3", pse), {{r48(3 * 18.998L), 100.0L}});
    EXPECT_NEAR(pattern("F3", pse).peaks[0].masse, 56.994L, 1e-9L);
}

TEST(IsotopePattern, TwoIsotopesByHand) {
    PseTabelle pse = testing::fixturePse();
    // (35.0, 0.75) and (37.0, 0.25): probabilities 0.5625, 0.375, 0.0625 for two atoms,
    // all exact in binary.
    putElement(pse, FixtureElement{17, "Cl", 35.5L, {{35, 35.0L, 0.75L}, {37, 37.0L, 0.25L}}});
    // The same element with the heavier isotope stored first.
    putElement(pse, FixtureElement{50, "Qh", 35.5L, {{37, 37.0L, 0.25L}, {35, 35.0L, 0.75L}}});
    const long double a = 100.0L, b = 0.375L * 100 / 0.5625L, c = 0.0625L * 100 / 0.5625L;
    struct Case {
        std::string formula;
        std::vector<Peak> peaks;
    } cases[] = {
        {"Cl2", {{70, a}, {72, b}, {74, c}}},
        // Alone, the order of the stored isotopes shows: descending mass.
        {"Qh2", {{74, c}, {72, b}, {70, a}}},
        // Combined with a one-isotope element the tree puts them in ascending order.
        {"Qh2F", {{r48(70 + 18.998L), a}, {r48(72 + 18.998L), b}, {r48(74 + 18.998L), c}}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.formula);
        expectPeaks(pattern(cs.formula, pse), cs.peaks, 1e-18L);
    }
    EXPECT_NEAR(b, 66.667L, 0.0005L);
    EXPECT_NEAR(c, 11.111L, 0.0005L);
}

TEST(IsotopePattern, RealMoleculesByHand) {
    const PseTabelle pse = testing::fixturePse();
    const long double h1 = 1.00782503207L, ph1 = 0.999885L, ph2 = 0.000115L;
    const long double c12 = 12.0L, c13 = 13.0033548378L, pc12 = 0.9893L, pc13 = 0.0107L;
    const long double o16 = 15.99491461956L, o17 = 16.99913170L, o18 = 17.9991610L;
    const long double po16 = 0.99757L, po17 = 0.00038L, po18 = 0.00205L;
    const long double cl35 = 34.96885268L, cl37 = 36.96590259L, p35 = 0.7576L, p37 = 0.2424L;

    // CH4: H4 keeps no atoms and one deuterium (six is 8e-8), the carbon list then meets
    // it heaviest first: 13C+H4 opens the node at 17 that 12C+DH3 (0.003 heavier) joins,
    // and the node keeps its first mass. 13C+DH3 (5e-6) falls under the threshold.
    const long double q0 = std::pow(ph1, 4), q1 = 4 * std::pow(ph1, 3) * ph2;
    const long double base = pc12 * q0;
    const Peak ch4[] = {{c12 + 4 * h1, 100}, {c13 + 4 * h1, (pc13 * q0 + pc12 * q1) * 100 / base}};

    // Cl2 with its real abundances.
    const Peak cl2[] = {{2 * cl35, 100},
                        {cl35 + cl37, 2 * p35 * p37 * 100 / (p35 * p35)},
                        {2 * cl37, p37 * p37 * 100 / (p35 * p35)}};

    // O2: 17O+17O joins the node that 16O+18O opened at 34; 17O+18O (1.6e-6) and
    // 18O+18O (4.2e-6) are dropped.
    const Peak o2[] = {{2 * o16, 100},
                       {o16 + o17, 2 * po16 * po17 * 100 / (po16 * po16)},
                       {o16 + o18, (2 * po16 * po18 + po17 * po17) * 100 / (po16 * po16)}};

    struct Case {
        std::string formula;
        std::vector<Peak> peaks;
    } cases[] = {
        {"CH4", {std::begin(ch4), std::end(ch4)}},
        {"Cl2", {std::begin(cl2), std::end(cl2)}},
        {"O2", {std::begin(o2), std::end(o2)}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.formula);
        const Pattern got = pattern(cs.formula, pse);
        ASSERT_EQ(got.peaks.size(), cs.peaks.size());
        for (std::size_t i = 0; i < cs.peaks.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_NEAR(got.peaks[i].masse, cs.peaks[i].masse, 1e-9L);
            // Abundances and masses pass through Real48 (40 bits) on the way.
            EXPECT_NEAR(got.peaks[i].haeufigkeit, cs.peaks[i].haeufigkeit,
                        1e-9L * cs.peaks[i].haeufigkeit);
        }
    }
}

// ---------------------------------------------------------------------------------------
// The merge rule and the threshold.

TEST(IsotopePattern, MergeRuleKeepsTheFirstMassOnTheSearchPath) {
    // "Aa" (10.0, 0.5), (11.0, 0.5) and "Bb" (20.0, 0.5), (20.0 + offset, 0.5). In the
    // combination order 11+20 = 31.0 opens the root, then 10+(20+offset) comes near it.
    struct Case {
        long double offset;
        std::vector<Peak> peaks;
    } cases[] = {
        // 30.95 lies 0.05 below 31.0: one peak with both abundances and the mass 31.0.
        {0.95L, {{30.0L, 50}, {31.0L, 100}, {r48(31.95L), 50}}},
        // 30.89 lies 0.11 below: two peaks.
        {0.89L, {{30.0L, 100}, {r48(30.89L), 100}, {31.0L, 100}, {r48(31.89L), 100}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.offset));
        PseTabelle pse = testing::fixturePse();
        putElement(pse, FixtureElement{50, "Aa", 10.5L, {{10, 10.0L, 0.5L}, {11, 11.0L, 0.5L}}});
        putElement(pse, FixtureElement{
                            51, "Bb", 20.5L, {{20, 20.0L, 0.5L}, {21, 20.0L + c.offset, 0.5L}}});
        expectPeaks(pattern("AaBb", pse), c.peaks);
    }
}

TEST(IsotopePattern, ThresholdIsExclusive) {
    const long double at = r48(0.0001L);
    const long double above = at + 0x1p-53L;  // the next Real48 above 0.0001
    ASSERT_EQ(r48(above), above);
    PseTabelle pse = testing::fixturePse();
    // Two isotopes: the binomial terms are compared directly.
    putElement(pse, FixtureElement{50, "Ea", 10.0L, {{10, 10.0L, 1 - at}, {11, 11.0L, at}}});
    putElement(pse, FixtureElement{51, "Eb", 10.0L, {{10, 10.0L, 1 - above}, {11, 11.0L, above}}});
    // Three isotopes: one atom goes through the tree.
    putElement(
        pse,
        FixtureElement{
            52, "Ec", 10.0L, {{10, 10.0L, 1 - at - above}, {11, 11.0L, at}, {12, 12.0L, above}}});
    struct Case {
        std::string formula;
        std::vector<long double> masses;
    } cases[] = {
        {"Ea", {10.0L}},
        {"Eb", {10.0L, 11.0L}},
        {"Ec", {10.0L, 12.0L}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const Pattern got = pattern(c.formula, pse);
        ASSERT_EQ(got.peaks.size(), c.masses.size());
        for (std::size_t i = 0; i < c.masses.size(); ++i)
            EXPECT_EQ(got.peaks[i].masse, c.masses[i]);
    }
}

TEST(IsotopePattern, IsotopeWithoutAbundanceStillTakesPart) {
    // (10, 0.6), (11, 0.4), (12, 0): two atoms give 0.36, 0.48, 0.16; the combinations with
    // the third isotope reach 22 (joining it with nothing), 23 and 24 (dropped, 0).
    PseTabelle pse = testing::fixturePse();
    putElement(
        pse,
        FixtureElement{50, "Ez", 10.4L, {{10, 10.0L, 0.6L}, {11, 11.0L, 0.4L}, {12, 12.0L, 0.0L}}});
    expectPeaks(pattern("Ez2", pse),
                {{20.0L, 0.36L * 100 / 0.48L}, {21.0L, 100}, {22.0L, 0.16L * 100 / 0.48L}}, 1e-10L);
}

// ---------------------------------------------------------------------------------------
// Entries without data, and the entries around them.

TEST(IsotopePattern, MissingData) {
    const PseTabelle pse = testing::fixturePse();
    // {formula, missing symbols, the formula whose pattern it must equal ("" = empty)}
    struct Case {
        std::string formula;
        std::vector<std::string> fehlende;
        std::string sameAs;
    } cases[] = {
        {"XxH2", {"Xx"}, ""},    // first entry missing: nothing is combined
        {"H2Xx", {"Xx"}, "H2"},  // last entry missing: the entries before it
        {"CaH2", {"Ca"}, ""},    // known symbol, no isotopes
        {"H2CaO", {"Ca"}, "H2"}, {"XxH2Qq", {"Xx", "Qq"}, ""},  // every missing entry is reported
        {"H2", {}, "H2"},        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const Pattern got = pattern(c.formula, pse);
        EXPECT_EQ(got.fehlende, c.fehlende);
        const Pattern want = c.sameAs.empty() ? Pattern{} : pattern(c.sameAs, pse);
        ASSERT_EQ(got.peaks.size(), want.peaks.size());
        for (std::size_t i = 0; i < got.peaks.size(); ++i) {
            EXPECT_EQ(got.peaks[i].masse, want.peaks[i].masse);
            EXPECT_EQ(got.peaks[i].haeufigkeit, want.peaks[i].haeufigkeit);
        }
    }
}

TEST(IsotopePattern, EveryRunStartsFromAClearedTable) {
    const PseTabelle pse = testing::fixturePse();
    IsotopeState iso;
    pattern("C60", pse, &iso);
    ASSERT_GT(peakCount(iso.peaktabelle), 3);
    pattern("", pse, &iso);
    EXPECT_EQ(peakCount(iso.peaktabelle), 0);
    pattern("F", pse, &iso);
    EXPECT_EQ(peakCount(iso.peaktabelle), 1);
    for (int i = 2; i <= kPeakTableSize; ++i) {
        EXPECT_EQ(static_cast<long double>(iso.peaktabelle[i].masse), 0.0L);
        EXPECT_EQ(iso.peaktabelle[i].haeufigkeit, 0.0L);
    }
}

TEST(IsotopePattern, RepeatedElementMatchesCombinedCount) {
    // CH3CH3 is combined entry by entry, C2H6 element by element: the same peaks up to the
    // merge and threshold rules.
    const PseTabelle pse = testing::fixturePse();
    const Pattern split = pattern("CH3CH3", pse);
    const Pattern whole = pattern("C2H6", pse);
    ASSERT_EQ(split.peaks.size(), whole.peaks.size());
    for (std::size_t i = 0; i < split.peaks.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(split.peaks[i].masse, whole.peaks[i].masse, 0.01L);
        EXPECT_NEAR(split.peaks[i].haeufigkeit, whole.peaks[i].haeufigkeit, 0.01L);
    }
}

// ---------------------------------------------------------------------------------------
// The two-isotope arithmetic.

// The recursive definitions, written out here on their own.
long double factorialRec(int n) {
    return n <= 1 ? 1.0L : factorialRec(n - 1) * n;
}
long double powerRec(int e, long double x) {
    if (e <= 0) return 1.0L;
    if (e == 1) return x;
    return r48(powerRec(e - 1, x) * x);
}

TEST(IsotopeArithmetic, PublicHelpersFollowTheRecursiveDefinitions) {
    for (int n : {0, 1, 2, 10, 170, 1000, 1754}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(fakultaet(n), factorialRec(n));
    }
    EXPECT_TRUE(std::isinf(fakultaet(1755)));
    EXPECT_EQ(binomial(10, 3), factorialRec(10) / factorialRec(3) / factorialRec(7));
    const Real48 a = 0.9893L;
    std::vector<Real48> powers;
    potenzen(500, a, powers);
    ASSERT_EQ(powers.size(), 501u);
    for (int e : {0, 1, 2, 3, 50, 500}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(static_cast<long double>(powers[static_cast<std::size_t>(e)]), powerRec(e, a));
    }
    // Rounded after every multiplication: not the same as one rounding at the end.
    EXPECT_NE(powerRec(500, a), r48(std::pow(static_cast<long double>(a), 500)));
}

TEST(IsotopeArithmetic, DirectArithmeticIsBitIdenticalToTheDefinitions) {
    // A lone two-isotope entry is the binomial list itself, scaled: every value must be
    // exactly binomial(n, n-j) * (potenz(n-j, a1) * potenz(j, a2)), with the factorials and
    // powers computed once per run rather than per term.
    const PseTabelle pse = testing::fixturePse();
    for (int n : {1, 7, 100, 1000}) {
        SCOPED_TRACE(n);
        const Real48 a1 = 0.9893L, a2 = 0.0107L;
        std::vector<Peak> expected;
        for (int j = 0; j <= n; ++j) {
            const long double q1 = powerRec(n - j, a1), q2 = powerRec(j, a2);
            if ((q1 == 0 && n - j > 0) || (q2 == 0 && j > 0)) continue;  // see the mend below
            const long double p =
                factorialRec(n) / factorialRec(n - j) / factorialRec(j) * (q1 * q2);
            if (p > r48(0.0001L))
                expected.push_back({r48(12.0L * (n - j) + 13.0033548378L * j), p});
        }
        Real48 max;
        for (const Peak& p : expected) {
            if (p.haeufigkeit > max) max = p.haeufigkeit;
        }
        for (Peak& p : expected) p.haeufigkeit = p.haeufigkeit * 100 / max;
        const Pattern got = pattern("C" + std::to_string(n), pse);
        // C1000 has further peaks beyond the powers' range; the direct ones are the first.
        ASSERT_GE(got.peaks.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(got.peaks[i].masse, expected[i].masse) << i;
            EXPECT_EQ(got.peaks[i].haeufigkeit, expected[i].haeufigkeit) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Against an independent calculation: every atom convolved in turn with its element's
// isotopes, no threshold, probabilities gathered per nominal mass (the sum of mass numbers)
// together with their mean mass.

struct Bin {
    long double p = 0;
    long double pm = 0;  // sum of probability times mass
};
struct Nominal {
    long first = 0;  // nominal mass of bins[0]
    std::vector<Bin> bins{Bin{1, 0}};
};

Nominal bruteForce(const std::vector<std::pair<const FixtureElement*, int>>& atoms) {
    Nominal dist;
    for (const auto& [element, count] : atoms) {
        int lightest = element->isotope.front().massenzahl, heaviest = lightest;
        for (const FixtureIsotope& iso : element->isotope) {
            lightest = std::min(lightest, iso.massenzahl);
            heaviest = std::max(heaviest, iso.massenzahl);
        }
        for (int k = 0; k < count; ++k) {
            Nominal next;
            next.first = dist.first + lightest;
            next.bins.assign(dist.bins.size() + static_cast<std::size_t>(heaviest - lightest),
                             Bin{});
            for (std::size_t i = 0; i < dist.bins.size(); ++i) {
                const Bin& b = dist.bins[i];
                for (const FixtureIsotope& iso : element->isotope) {
                    Bin& t = next.bins[i + static_cast<std::size_t>(iso.massenzahl - lightest)];
                    t.p += b.p * iso.haeufigkeit;
                    t.pm += (b.pm + b.p * iso.masse) * iso.haeufigkeit;
                }
            }
            // Far tails only slow the sum down; together they stay below 1e-30.
            std::size_t lo = 0, hi = next.bins.size();
            while (lo < hi && next.bins[lo].p < 1e-40L) ++lo;
            while (hi > lo && next.bins[hi - 1].p < 1e-40L) --hi;
            dist.first = next.first + static_cast<long>(lo);
            dist.bins.assign(next.bins.begin() + static_cast<long>(lo),
                             next.bins.begin() + static_cast<long>(hi));
        }
    }
    return dist;
}

const FixtureElement* fixture(const std::string& symbol) {
    for (const auto& e : testing::fixtureElements()) {
        if (symbol == e.symbol) return &e;
    }
    return nullptr;
}

struct BruteCase {
    std::string formula;
    std::vector<std::pair<std::string, int>> atoms;
    // How far a peak's mass may lie from the mean mass of its nominal mass: a merged peak
    // keeps the mass of the first combination, which for large molecules lies some way
    // from the mean, and the 10^5-atom protein has nominal masses split into two peaks.
    long double massTolerance;
    // How far a nominal mass's share of the pattern may differ. Each convolution step
    // drops peaks of at most 1e-4 and a few of them fall into one nominal mass (their loss
    // and the renormalisation of the rest); a pattern cut short or shifted by a mass unit
    // is off by far more.
    long double shareTolerance = 2.5e-4L;
};

void compareWithBruteForce(const BruteCase& c, const PseTabelle& pse) {
    SCOPED_TRACE(c.formula);
    std::vector<std::pair<const FixtureElement*, int>> atoms;
    for (const auto& [symbol, n] : c.atoms) atoms.push_back({fixture(symbol), n});
    const Nominal want = bruteForce(atoms);
    const Pattern got = pattern(c.formula, pse);
    ASSERT_FALSE(got.peaks.empty());

    // Each engine peak goes to the nominal mass whose mean mass is nearest.
    std::vector<long double> gathered(want.bins.size(), 0);
    long double engineTotal = 0;
    for (const Peak& p : got.peaks) {
        std::size_t best = 0;
        long double distance = 1e30L;
        for (std::size_t i = 0; i < want.bins.size(); ++i) {
            const Bin& bin = want.bins[i];
            if (bin.p == 0) continue;
            const long double d = std::fabs(bin.pm / bin.p - p.masse);
            if (d < distance) distance = d, best = i;
        }
        EXPECT_LT(distance, c.massTolerance) << "peak at " << static_cast<double>(p.masse);
        gathered[best] += p.haeufigkeit;
        engineTotal += p.haeufigkeit;
    }
    const long double tolerance = c.shareTolerance;
    long double wantTotal = 0;
    for (const Bin& bin : want.bins) wantTotal += bin.p;
    long double worst = 0;
    for (std::size_t i = 0; i < want.bins.size(); ++i) {
        const long double share = gathered[i] / engineTotal;
        const long double expected = want.bins[i].p / wantTotal;
        worst = std::max(worst, std::fabs(share - expected));
        EXPECT_NEAR(share, expected, tolerance)
            << "nominal mass " << want.first + static_cast<long>(i);
    }
    ::testing::Test::RecordProperty("worst_share_difference",
                                    std::to_string(static_cast<double>(worst)));
}

TEST(IsotopePatternAgainstBruteForce, OrdinaryFormulas) {
    const PseTabelle pse = testing::fixturePse();
    const BruteCase cases[] = {
        {"C6H12O6", {{" C", 6}, {" H", 12}, {" O", 6}}, 0.01L},
        {"CH3COOH", {{" C", 1}, {" H", 3}, {" C", 1}, {" O", 1}, {" O", 1}, {" H", 1}}, 0.01L},
        {"Br2Cl2", {{"Br", 2}, {"Cl", 2}}, 0.01L},
        // Built atom by atom, with seven cuts at the threshold on the way.
        {"S8", {{" S", 8}}, 0.01L, 4e-4L},
        {"C8H10N4O2", {{" C", 8}, {" H", 10}, {" N", 4}, {" O", 2}}, 0.01L},
        // A count above 255 is used in full.
        {"C300", {{" C", 300}}, 0.01L},
        {"C254H377N65O75S6", {{" C", 254}, {" H", 377}, {" N", 65}, {" O", 75}, {" S", 6}}, 0.05L},
    };
    for (const auto& c : cases) compareWithBruteForce(c, pse);
}

// Regression tests: each names a way the plain step-by-step arithmetic goes wrong.

TEST(IsotopePatternRegression, PowersBelowTheReal48RangeAreNotLost) {
    // C1000: 0.0107^20 is below the smallest Real48 and was rounded to 0, which dropped the
    // peak with twenty 13C atoms (2.9 % of the base peak) and all beyond it.
    const PseTabelle pse = testing::fixturePse();
    compareWithBruteForce({"C1000", {{" C", 1000}}, 0.01L}, pse);
    EXPECT_EQ(pattern("C1000", pse).peaks.size(), 24u);
}

TEST(IsotopePatternRegression, CountsBeyondTheFactorialRange) {
    // From 1755 atoms on the factorial leaves the extended range; the pattern was empty.
    const PseTabelle pse = testing::fixturePse();
    for (int n : {1754, 1755, 20000}) {
        compareWithBruteForce({"C" + std::to_string(n), {{" C", n}}, 0.01L}, pse);
    }
}

TEST(IsotopePatternRegression, ManyAtomsOfAnElementWithThreeIsotopes) {
    // Built atom by atom with the threshold after every atom, the heavy side of the
    // distribution could never grow back: O897 came out up to 9 % of the base peak wrong,
    // O6000 had nothing of its shape left. Large counts are now cut only at the end.
    const PseTabelle pse = testing::fixturePse();
    const BruteCase cases[] = {
        {"O51", {{" O", 51}}, 0.01L},
        {"O897", {{" O", 897}}, 0.01L},
        {"O6000", {{" O", 6000}}, 0.01L},
        {"S150", {{" S", 150}}, 0.01L},
        {"C2934H4615N781O897S39",
         {{" C", 2934}, {" H", 4615}, {" N", 781}, {" O", 897}, {" S", 39}},
         0.1L},
        {"C20000H31000N5500O6000S150",
         {{" C", 20000}, {" H", 31000}, {" N", 5500}, {" O", 6000}, {" S", 150}},
         0.3L},
    };
    for (const auto& c : cases) compareWithBruteForce(c, pse);
}

TEST(IsotopePatternRegression, CountZeroTakesNoPart) {
    // A count of 0 made a peak at mass 0, which ended the list and with it the pattern.
    const PseTabelle pse = testing::fixturePse();
    struct Case {
        std::string formula;
        std::string sameAs;
    } cases[] = {{"H2C0O", "H2O"}, {"C0H4", "H4"}, {"H2O0", "H2"}, {"O0H2", "H2"}, {"Cl0F", "F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const Pattern got = pattern(c.formula, pse);
        const Pattern want = pattern(c.sameAs, pse);
        EXPECT_TRUE(got.fehlende.empty());
        ASSERT_EQ(got.peaks.size(), want.peaks.size());
        for (std::size_t i = 0; i < got.peaks.size(); ++i) {
            EXPECT_EQ(got.peaks[i].masse, want.peaks[i].masse);
            EXPECT_EQ(got.peaks[i].haeufigkeit, want.peaks[i].haeufigkeit);
        }
    }
    EXPECT_TRUE(pattern("C0", pse).peaks.empty());
}

TEST(IsotopePatternRegression, SixtyEntriesAllTakePart) {
    // Sixty one-atom entries: the per-entry distributions had room for 50.
    const PseTabelle pse = testing::fixturePse();
    const Pattern got = pattern(std::string(60, 'H'), pse);
    ASSERT_FALSE(got.peaks.empty());
    EXPECT_NEAR(got.peaks[0].masse, 60 * 1.00782503207L, 1e-9L);
    compareWithBruteForce(
        {std::string(60, 'H'), std::vector<std::pair<std::string, int>>(60, {" H", 1}), 0.01L},
        pse);
}

TEST(IsotopePatternRegression, MoreThanAPeakTableIsRefusedNotCut) {
    // 10^8 carbon atoms spread over some 7000 mass units above the threshold.
    const PseTabelle pse = testing::fixturePse();
    IsotopeState iso;
    pattern("C60", pse, &iso);
    try {
        pattern("C99999999", pse, &iso);
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), kTooManyPeaks);
    }
    EXPECT_EQ(peakCount(iso.peaktabelle), 0);
    // A million carbon atoms still fit. A normal curve with the binomial's spread
    // (sd = sqrt(n p q) = 102.9, top 1 / (sd sqrt(2 pi))) lies above 1e-4 over 557 masses.
    const double sd = std::sqrt(1e6 * 0.0107 * 0.9893);
    const double halfWidth = sd * std::sqrt(2 * std::log(1 / (sd * std::sqrt(2 * M_PI)) / 1e-4));
    EXPECT_NEAR(static_cast<double>(pattern("C1000000", pse).peaks.size()), 2 * halfWidth + 1, 3);
}

// ---------------------------------------------------------------------------------------
// The peak tree against a plain search tree, written out from its rules: a new peak walks
// down from the root, joins the first node closer than the tolerance (which keeps its mass)
// or becomes a leaf, right of heavier-than nodes. The engine's tree is shaped otherwise;
// every peak must still come out the same, to the last bit.

class PlainTree {
  public:
    void insert(long double masse, long double haeufigkeit) {
        int* slot = &root_;
        while (*slot != -1) {
            Node& n = nodes_[static_cast<std::size_t>(*slot)];
            if (std::fabs(r48(masse - n.masse)) < r48(0.1L)) {
                n.haeufigkeit += haeufigkeit;
                return;
            }
            slot = masse > n.masse ? &n.rechts : &n.links;
        }
        *slot = static_cast<int>(nodes_.size());  // before push_back moves the nodes
        nodes_.push_back({masse, haeufigkeit});
    }
    // In order, the nodes above the threshold; the tree is emptied.
    std::vector<Peak> collect() {
        std::vector<Peak> out;
        walk(root_, out);
        nodes_.clear();
        root_ = -1;
        return out;
    }

  private:
    struct Node {
        long double masse, haeufigkeit;
        int links = -1, rechts = -1;
    };
    void walk(int i, std::vector<Peak>& out) const {
        if (i == -1) return;
        const Node& n = nodes_[static_cast<std::size_t>(i)];
        walk(n.links, out);
        if (n.haeufigkeit > r48(0.0001L)) out.push_back({n.masse, n.haeufigkeit});
        walk(n.rechts, out);
    }
    std::vector<Node> nodes_;
    int root_ = -1;
};

// The pattern of entries with one isotope or with three or more and at most 50 atoms (the
// cases that go through the tree), step by step as the engine's rules describe them.
std::vector<Peak> plainPattern(const std::vector<std::pair<const FixtureElement*, int>>& entries) {
    PlainTree tree;
    std::vector<std::vector<Peak>> lists;
    for (const auto& [e, n] : entries) {
        std::vector<Peak> list;
        if (e->isotope.size() == 1) {
            list.push_back({r48(r48(e->atommasse) * n), 1.0L});
        } else {
            for (const auto& i : e->isotope) list.push_back({r48(i.masse), r48(i.haeufigkeit)});
            if (n <= 1) {
                for (const Peak& p : list) tree.insert(p.masse, p.haeufigkeit);
                list = tree.collect();
            }
            for (int r = 1; r <= n - 1; ++r) {
                for (const auto& i : e->isotope) {
                    for (auto w = list.rbegin(); w != list.rend(); ++w) {
                        tree.insert(r48(r48(i.masse) + w->masse),
                                    r48(r48(i.haeufigkeit) * w->haeufigkeit));
                    }
                }
                list = tree.collect();
            }
        }
        lists.push_back(list);
    }
    std::vector<Peak> work = lists.front();
    for (std::size_t p = 1; p < lists.size(); ++p) {
        for (auto w = work.rbegin(); w != work.rend(); ++w) {
            for (const Peak& t : lists[p]) {
                tree.insert(r48(t.masse + w->masse), r48(w->haeufigkeit * t.haeufigkeit));
            }
        }
        work = tree.collect();
    }
    long double max = 0;
    for (const Peak& p : work) max = std::max(max, r48(p.haeufigkeit));
    for (Peak& p : work) p.haeufigkeit = p.haeufigkeit * 100 / max;
    return work;
}

TEST(IsotopePatternTree, MergesAsAPlainSearchTreeDoes) {
    // Invented elements whose isotopes lie a few hundredths apart, so that new peaks often
    // have a node within the tolerance on both sides and the rule of which one they join
    // decides the result.
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> hundredths(0, 40), count(1, 6), isotopes(3, 5);
    std::uniform_real_distribution<double> share(0.05, 1.0);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<FixtureElement> elements;
        const char* symbols[] = {"Aa", "Bb", "Cc"};
        for (int z = 50; z <= 52; ++z) {
            FixtureElement e{z, symbols[z - 50], 10.0L, {}};
            const int k = z == 52 && round % 4 == 0 ? 1 : isotopes(rng);
            std::vector<double> shares;
            double total = 0;
            for (int i = 0; i < k; ++i) total += shares.emplace_back(share(rng));
            for (int i = 0; i < k; ++i) {
                e.isotope.push_back(
                    {10 + i, 10.0L + i / 2 + hundredths(rng) / 100.0L, shares[i] / total});
            }
            elements.push_back(e);
        }
        PseTabelle pse = testing::fixturePse();
        std::vector<std::pair<const FixtureElement*, int>> entries;
        std::string formula;
        for (const auto& e : elements) {
            putElement(pse, e);
            entries.push_back({&e, count(rng)});
            formula += e.symbol + std::to_string(entries.back().second);
        }
        SCOPED_TRACE(formula);
        const std::vector<Peak> want = plainPattern(entries);
        const Pattern got = pattern(formula, pse);
        ASSERT_EQ(got.peaks.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got.peaks[i].masse, want[i].masse) << i;
            EXPECT_EQ(got.peaks[i].haeufigkeit, want[i].haeufigkeit) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bounded work: formulas that ran for minutes.

PseTabelle withBoron() {
    PseTabelle pse = testing::fixturePse();
    putElement(pse, FixtureElement{
                        5, " B", 10.81L, {{10, 10.0129370L, 0.199L}, {11, 11.0093054L, 0.801L}}});
    return pse;
}

TEST(IsotopePatternRegression, HugeCountsStayWithinTheWorkBound) {
    // Counts above 1754 handed thousands of peaks to the combination, which inserted them
    // in an order that turned the peak tree into a chain: C888888888B88888888 ran 95 s,
    // C99999999B9999999 88 s and Cl999999Br999999 18 s, all for an empty pattern. Each run
    // now stops with a message or ends within the bound, and the tree makes about log2 of
    // its size comparisons per peak, in whatever order they come.
    enum class Outcome { pattern, belowThreshold, tooMuchWork };
    struct Case {
        std::string formula;
        Outcome outcome;
    } cases[] = {
        {"C888888888B88888888", Outcome::tooMuchWork},
        {"C99999999B9999999", Outcome::tooMuchWork},
        {"Cl999999Br999999", Outcome::tooMuchWork},
        {"O99999999", Outcome::tooMuchWork},
        // Thousands of peaks each way, combined in full: 76,000 peaks through the tree.
        {"Cl9999Br9999", Outcome::pattern},
        // The probabilities of a billion boron atoms all lie below the threshold.
        {"B999999999", Outcome::belowThreshold},
        {"H2B999999999", Outcome::belowThreshold},
        {"C254H377N65O75S6", Outcome::pattern},
    };
    const PseTabelle pse = withBoron();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState fs;
        setFormula(fs, c.formula);
        formelleeren(fs);
        formelzerlegen(fs, pse);
        auto iso = std::make_unique<IsotopeState>();
        Outcome outcome = Outcome::pattern;
        try {
            if (isotopenmuster(*iso, fs, pse).unterSchwelle) outcome = Outcome::belowThreshold;
        } catch (const RunError& e) {
            EXPECT_STREQ(e.what(), kTooMuchWork);
            outcome = Outcome::tooMuchWork;
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(peakCount(iso->peaktabelle) > 0, c.outcome == Outcome::pattern);
        EXPECT_LE(iso->arbeit, kMaxSteps);
        EXPECT_LE(iso->einfuegungen * kStepsPerPeak, iso->arbeit);  // every peak was booked
        const double perPeak = 2 * std::log2(static_cast<double>(iso->einfuegungen) + 1) + 4;
        EXPECT_LE(static_cast<double>(iso->vergleiche),
                  perPeak * static_cast<double>(iso->einfuegungen));
    }
}

TEST(IsotopePatternRegression, HugeCountsOfThreeIsotopesAreRefusedBeforeTheyAreExpanded) {
    // Argon's three isotopes at counts near the field's limit: the squaring went on with
    // ever larger convolutions until the next one no longer fitted the bound, some two
    // million steps (0.18 s) for a refusal. The least the remaining convolutions cost is now
    // checked before each one, so these stop after a small part of the bound.
    auto pse = std::make_unique<PseTabelle>();
    pseinit(*pse);
    pseladen(*pse, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT");
    for (const std::string formula :
         {"Ar2147483647Ca1073741824", "Ar21474836Ca10737418", "Ar2147483647", "Ar999999999",
          "Ar524287", "O2147483647", "Sn2147483647", "Sn9999Xe9999", "Xe99999"}) {
        SCOPED_TRACE(formula);
        auto iso = std::make_unique<IsotopeState>();
        EXPECT_THROW(
            {
                try {
                    pattern(formula, *pse, iso.get());
                } catch (const RunError& e) {
                    EXPECT_STREQ(e.what(), kTooMuchWork);
                    throw;
                }
            },
            RunError);
        EXPECT_EQ(peakCount(iso->peaktabelle), 0);
        EXPECT_LT(iso->arbeit, kMaxSteps / 3);
    }
    // Counts whose squaring fits the bound, up to the last step, still get their pattern:
    // the check counts only work that is certainly to come.
    for (const std::string formula : {"Ar262143", "Ar397672", "Ar99999Ca5000"}) {
        SCOPED_TRACE(formula);
        auto iso = std::make_unique<IsotopeState>();
        EXPECT_FALSE(pattern(formula, *pse, iso.get()).peaks.empty());
        EXPECT_LE(iso->arbeit, kMaxSteps);
        if (formula == "Ar397672") {
            EXPECT_GT(iso->arbeit, kMaxSteps - kMaxSteps / 100);  // the bound's last percent
        }
    }
}

TEST(IsotopePatternRegression, NegativeAbundancesStayInsideTheArrays) {
    // The element editor takes a typed sign, and abundances -0.9, 1.0, 0.5 and 0.4 pass the
    // abundance check. From 51 atoms on the squaring merged such isotopes into groups whose
    // mean mass lay outside them, the lists stopped being sorted, and the mass cells were
    // taken from the lists' ends: writes before the start of the cell array.
    PseTabelle pse = testing::fixturePse();
    putElement(pse,
               FixtureElement{
                   9,
                   " F",
                   18.998L,
                   {{10, 10.0L, -0.9L}, {10, 10.05L, 1.0L}, {10, 10.2L, 0.5L}, {11, 11.0L, 0.4L}}});
    for (const std::string formula : {"F2", "F50", "F51", "F64", "F100", "F51H2", "HF333"}) {
        SCOPED_TRACE(formula);
        const Pattern got = pattern(formula, pse);
        ASSERT_FALSE(got.peaks.empty());
        EXPECT_LE(got.peaks.size(), static_cast<std::size_t>(kPeakTableSize));
        for (std::size_t i = 1; i < got.peaks.size(); ++i) {
            EXPECT_LT(got.peaks[i - 1].masse, got.peaks[i].masse) << i;
        }
    }
}

}  // namespace
}  // namespace molarix
