#include "engine/generator/candidate_search.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

struct Hit {
    std::vector<int> counts;
    double masse;
    bool operator==(const Hit&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Hit& h) {
    os << '(';
    for (std::size_t i = 0; i < h.counts.size(); ++i) os << (i ? "." : "") << h.counts[i];
    return os << " @ " << h.masse << ')';
}

std::vector<Hit> hitsOf(const Trefferliste& t) {
    std::vector<Hit> r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        Hit h{{}, t.masse(i).toDouble()};
        for (int s = 1; s <= t.slotCount; ++s) h.counts.push_back(t.anzahl(i, s));
        r.push_back(h);
    }
    return r;
}

// A generator on the fixture table, driven as the Fragment page drives it.
struct Generator {
    PseTabelle pse = testing::fixturePse();
    FormulaState f;
    GeneratorState g;

    void formula(const std::string& text) {
        setFormula(f, text);
        formelleeren(f);
        formelzerlegen(f, pse);
        fragmentvorbereiten(g, f, pse);
    }
    void range(int slot, int von, int bis) {
        g.fragmentelemente[slot].von = von;
        g.fragmentelemente[slot].bis = bis;
    }
    std::vector<Hit> search(long double ziel, long double tol) {
        g.zielmasse = ziel;
        g.toleranz = tol;
        vielfacheberechnen(g, f);
        auto t = kandidatensuche(g, f);
        EXPECT_TRUE(t.has_value());
        return t ? hitsOf(*t) : std::vector<Hit>{};
    }
};

// An element of mass exactly 12 in slot 1: candidates 0, 12, 24, 36, ...
Generator twelve() {
    Generator gen;
    gen.pse[6].atommasse = 12.0L;
    gen.formula("C");
    return gen;
}

TEST(CandidateSearch, OneElementOfMass12Against24) {
    Generator gen = twelve();
    EXPECT_EQ(gen.g.fragmentelemente[1].von, 0);
    EXPECT_EQ(gen.g.fragmentelemente[1].bis, 5);
    EXPECT_EQ(gen.search(24, 0.5L), (std::vector<Hit>{{{2}, 24.0}}));
}

// The lower bound is inclusive, the upper exclusive; a tolerance of 0 therefore finds
// nothing, not even an exact match.
TEST(CandidateSearch, BoundsOfTheTolerance) {
    struct Case {
        long double ziel, tol;
        std::vector<int> counts;
    } cases[] = {
        {18, 6, {1}},      // 12 = 18 - 6 is a hit, 24 = 18 + 6 is not
        {30, 6, {2}},      // 24 is a hit, 36 is not
        {24, 0, {}},       // 24 < 24 + 0 fails
        {24, 12, {1, 2}},  // 12 and 24; 36 is the exclusive end
        {0, 0.5L, {0}},    // count 0 has mass 0
        {24, -1, {}},      // a negative tolerance finds nothing
        {1000, 0.5L, {}},  // beyond the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ziel << " +- " << c.tol);
        Generator gen = twelve();
        std::vector<Hit> expected;
        for (int n : c.counts) expected.push_back({{n}, 12.0 * n});
        EXPECT_EQ(gen.search(c.ziel, c.tol), expected);
    }
}

TEST(CandidateSearch, OrderIsSlotOneFirstLastSlotFastest) {
    Generator gen;
    gen.pse[6].atommasse = 12.0L;
    gen.pse[1].atommasse = 1.0L;
    gen.formula("CH");
    gen.range(1, 0, 2);
    gen.range(2, 0, 2);
    std::vector<Hit> expected;
    for (int c = 0; c <= 2; ++c) {
        for (int h = 0; h <= 2; ++h) expected.push_back({{c, h}, 12.0 * c + h});
    }
    EXPECT_EQ(gen.search(15, 15), expected);
}

TEST(CandidateSearch, MethaneAt16) {
    Generator gen;
    gen.formula("CH4");
    // 12.011 + 4 * 1.008; C1H3 (15.035) and C1H5 (17.051) are too far away.
    const long double c = Real48(12.011L), h = Real48(1.008L);
    const double m = Real48(c + static_cast<long double>(Real48(4 * h))).toDouble();
    EXPECT_EQ(gen.search(16, 0.5L), (std::vector<Hit>{{{1, 4}, m}}));
}

TEST(CandidateSearch, EmptyRangesAndZeroCounts) {
    {
        SCOPED_TRACE("bis below von in the last slot");
        Generator gen;
        gen.formula("CH");
        gen.range(2, 3, 2);
        EXPECT_TRUE(gen.search(12, 100).empty());
    }
    {
        SCOPED_TRACE("bis below von in the first slot");
        Generator gen;
        gen.formula("CH");
        gen.range(1, 1, 0);
        EXPECT_TRUE(gen.search(12, 100).empty());
    }
    {
        // 'CH0O': the search stops before the entry of count 0, so no candidate names all
        // three entries; 'CH' alone has hits at the same mass.
        SCOPED_TRACE("an entry of count 0");
        Generator gen;
        gen.formula("CH0O");
        EXPECT_EQ(candidateSlots(gen.f), 1);
        EXPECT_EQ(fragmentEntryCount(gen.f), 3);
        EXPECT_TRUE(gen.search(13, 0.5L).empty());
        // vielfacheberechnen still fills the row of the third entry from its slot.
        gen.g.fragmentelemente[3] = {Real48(15.999L), 0, 2};
        vielfacheberechnen(gen.g, gen.f);
        EXPECT_EQ(gen.g.vielfache[3][2], Real48(2 * 15.999L));
        Generator ch;
        ch.formula("CH");
        EXPECT_FALSE(ch.search(13, 0.5L).empty());
    }
    {
        // 'C0': no slot is prepared and the first slot is tried all the same; its one
        // count names the one entry, so it counts as a complete candidate.
        SCOPED_TRACE("a single entry of count 0");
        Generator gen;
        gen.formula("C0");
        EXPECT_EQ(gen.search(0, 0.5L), (std::vector<Hit>{{{0}, 0.0}}));
    }
    {
        SCOPED_TRACE("the empty formula");
        Generator gen;
        gen.formula("");
        EXPECT_TRUE(gen.search(0, 0.5L).empty());
    }
}

// Regression: extending the empty head of the candidate list made candidates without the
// first slots ('.2' for H2 alone), which came out as hits without a formula. They are
// either a complete candidate with zeros in front or outside the ranges typed.
TEST(CandidateSearchRegression, PartialCandidatesAreNotHits) {
    Generator gen;
    gen.formula("CH");
    gen.range(1, 1, 5);                             // at least one carbon
    EXPECT_TRUE(gen.search(2.016L, 0.5L).empty());  // H2 alone lies outside C 1..5
    gen.range(1, 0, 5);
    const auto hits = gen.search(2.016L, 0.5L);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].counts, (std::vector<int>{0, 2}));
}

TEST(CandidateSearch, SlotsKeepTheirRangesAcrossFormulaChanges) {
    Generator gen;
    gen.formula("CH4");
    gen.range(1, 2, 7);
    gen.range(2, 1, 9);
    gen.formula("CHO");
    EXPECT_EQ(gen.g.fragmentelemente[1].von, 2);
    EXPECT_EQ(gen.g.fragmentelemente[1].bis, 7);
    EXPECT_EQ(gen.g.fragmentelemente[2].bis, 9);
    EXPECT_EQ(gen.g.fragmentelemente[3].von, 0);
    EXPECT_EQ(gen.g.fragmentelemente[3].bis, 5);
    EXPECT_EQ(gen.g.fragmentelemente[3].masse, Real48(15.999L));
    // Another element moving into slot 1 keeps the range and takes its own mass.
    gen.formula("NHO");
    EXPECT_EQ(gen.g.fragmentelemente[1].bis, 7);
    EXPECT_EQ(gen.g.fragmentelemente[1].masse, Real48(14.007L));
    // A symbol that is not in the table takes record 0's mass (0), so the slot counts as
    // new next time; the slot of an entry of count 0 is left alone, the one after it not.
    gen.formula("XxH0C");
    EXPECT_EQ(gen.g.fragmentelemente[1].masse, Real48());
    EXPECT_EQ(gen.g.fragmentelemente[2].masse, Real48(1.008L));
    EXPECT_EQ(gen.g.fragmentelemente[3].masse, Real48(12.011L));
    EXPECT_EQ(gen.g.fragmentelemente[3].bis, 5);
    gen.formula("C");
    EXPECT_EQ(gen.g.fragmentelemente[1].bis, 5);
}

// Regression: the tables hold 15 slots and the counts 0 to 200; a longer formula or a range
// beyond them wrote past the tables' ends.
TEST(CandidateSearchRegression, LimitsOfTheTables) {
    const std::pair<std::int64_t, std::int64_t> typed[] = {
        {-3, 300}, {0, 200}, {5, 3}, {-10, -5}, {250, 260}, {7, 7}, {-9000000000, 9000000000}};
    const std::pair<std::int32_t, std::int32_t> used[] = {{0, 200},   {0, 200}, {5, 3},  {0, -5},
                                                          {250, 200}, {7, 7},   {0, 200}};
    for (std::size_t i = 0; i < std::size(typed); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(clampRange(typed[i].first, typed[i].second), used[i]);
    }
    {
        // Ranges reaching outside the table, set directly: only counts 0..200 are used.
        Generator gen = twelve();
        gen.range(1, -4, 1000);
        const auto hits = gen.search(2400, 0.5L);
        EXPECT_EQ(hits, (std::vector<Hit>{{{200}, 2400.0}}));
        EXPECT_TRUE(gen.search(2412, 0.5L).empty());
    }
    {
        Generator gen;
        gen.formula("HHHHHHHHHHHHHHH");
        EXPECT_EQ(fragmentEntryCount(gen.f), 15);
        EXPECT_EQ(gen.search(1, 0.5L).size(), 15u);  // one H in any of the 15 slots
        gen.formula("HHHHHHHHHHHHHHHH");
        gen.g.zielmasse = 16;
        vielfacheberechnen(gen.g, gen.f);  // fills the 15 rows it has
        try {
            (void)kandidatensuche(gen.g, gen.f);
            ADD_FAILURE() << "16 elements were searched";
        } catch (const RunError& e) {
            EXPECT_STREQ(e.what(), kTooManyElements);
        }
    }
}

TEST(CandidateSearch, ProgressCanStopTheSearch) {
    Generator gen;
    gen.formula("CHNOS");
    for (int s = 1; s <= 5; ++s) gen.range(s, 0, 200);
    gen.g.zielmasse = 1000;
    gen.g.toleranz = 0.01L;
    vielfacheberechnen(gen.g, gen.f);
    std::vector<double> seen;
    auto all = kandidatensuche(gen.g, gen.f, [&](double f) {
        seen.push_back(f);
        return true;
    });
    ASSERT_TRUE(all.has_value());
    ASSERT_GT(seen.size(), 3u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0.0);
        EXPECT_LE(seen[i], 1.0);
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_EQ(hitsOf(*all), gen.search(1000, 0.01L));  // watching does not change the result
    int calls = 0;
    EXPECT_FALSE(kandidatensuche(gen.g, gen.f, [&](double) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

// The calls follow the work done, wherever the walk spends it (here on the hits of the last
// two slots, millions of pairs looked at from a single count of the first slot): only a
// small share of the hits is found between two calls, and halfway through the hits the
// fraction shown is neither stuck near 0 nor already near the end.
TEST(CandidateSearch, ProgressFollowsTheWorkDone) {
    Generator gen;
    gen.formula("CHN");
    for (int s = 1; s <= 3; ++s) gen.range(s, 0, 200);
    gen.g.zielmasse = 1500;
    gen.g.toleranz = 200;
    vielfacheberechnen(gen.g, gen.f);
    std::size_t hits = 0;
    std::vector<std::pair<std::size_t, double>> calls;  // hits found so far, fraction shown
    const auto n = kandidatensucheMitAusgabe(
        gen.g, gen.f, [&](const std::uint8_t*, int) { ++hits; },
        [&](double f) {
            calls.emplace_back(hits, f);
            return true;
        });
    ASSERT_TRUE(n.has_value());
    ASSERT_EQ(hits, *n);
    ASSERT_GT(hits, 100000u);
    std::size_t before = 0;
    double shown = 0;
    bool halfway = false;
    for (const auto& [found, f] : calls) {
        SCOPED_TRACE(found);
        EXPECT_LE(found - before, hits / 20);
        EXPECT_GE(f, shown);
        EXPECT_LE(f, 1.0);
        if (!halfway && found >= hits / 2) {
            halfway = true;
            EXPECT_GT(f, 0.2);
            EXPECT_LT(f, 0.9);
        }
        before = found;
        shown = f;
    }
    EXPECT_LE(hits - before, hits / 20);
    EXPECT_TRUE(halfway);
}

// Every combination of the full product of the ranges, in the order of the counts, its
// mass summed slot by slot with each product and sum stored as Real48; a combination
// counts when no prefix reached the upper bound and the deviation is within tolerance.
std::vector<Hit> bruteForce(const std::vector<long double>& masses,
                            const std::vector<std::pair<int, int>>& ranges, long double ziel,
                            long double tol) {
    std::vector<Hit> out;
    const std::size_t n = masses.size();
    for (const auto& r : ranges) {
        if (r.second < r.first) return out;
    }
    std::vector<int> c(n);
    for (std::size_t k = 0; k < n; ++k) c[k] = ranges[k].first;
    const long double upper = ziel + tol;
    while (true) {
        long double m = 0;
        bool below = true;
        for (std::size_t k = 0; k < n && below; ++k) {
            const Real48 product = static_cast<long double>(c[k]) * masses[k];
            m = Real48(static_cast<long double>(product) + m);
            below = m < upper;
        }
        if (below && static_cast<long double>(Real48(std::fabs(m - ziel))) <= tol) {
            out.push_back({c, static_cast<double>(m)});
        }
        std::size_t k = n;
        while (k > 0 && c[k - 1] == ranges[k - 1].second) {
            c[k - 1] = ranges[k - 1].first;
            --k;
        }
        if (k == 0) break;
        ++c[k - 1];
    }
    return out;
}

TEST(CandidateSearchProperty, SameHitsInTheSameOrderAsBruteForce) {
    std::mt19937 rng(20240607);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* symbols[] = {"H", "C", "N", "O", "F", "S", "Cl", "Na"};
    const int numbers[] = {1, 6, 7, 8, 9, 16, 17, 11};
    int roundsWithHits = 0;
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        Generator gen;
        for (int z : numbers) {
            // Masses of every kind: fractional, whole (to meet bounds exactly), 0, and now and
            // then a negative one, which no element has but a data file may hold.
            const int kind = uniform(0, 9);
            gen.pse[z].atommasse = kind == 0   ? 0.0L
                                   : kind == 1 ? -uniform(1, 20000) / 1000.0L
                                   : kind <= 3 ? static_cast<long double>(uniform(1, 20))
                                               : uniform(1, 40000) / 1000.0L;
        }
        const int slotCount = uniform(1, 4);
        std::string text;
        std::vector<long double> masses;
        std::vector<std::pair<int, int>> ranges;
        for (int s = 0; s < slotCount; ++s) {
            const int e = uniform(0, 7);
            text += symbols[e];
            masses.push_back(gen.pse[numbers[e]].atommasse);
        }
        gen.formula(text);
        for (int s = 1; s <= slotCount; ++s) {
            const int von = uniform(0, 4);
            const int bis = uniform(0, 9) == 0 ? von - 1 : von + uniform(0, 6);
            gen.range(s, von, bis);
            ranges.push_back({von, bis});
        }
        long double tol =
            std::array{
                0.0L, 0.25L, 0.5L, 1.0L, 3.0L, uniform(0, 5000) / 1000.0L}[static_cast<std::size_t>(
                uniform(0, 5))];
        tol = Real48(tol);
        // The target anywhere, or on some combination's mass (summed as stored) or so that
        // the combination sits on the lower or the upper bound.
        long double m = 0;
        for (int s = 0; s < slotCount; ++s) {
            const int u = uniform(ranges[s].first, std::max(ranges[s].first, ranges[s].second));
            const Real48 product =
                static_cast<long double>(u) * masses[static_cast<std::size_t>(s)];
            m = Real48(static_cast<long double>(product) + m);
        }
        const int mode = uniform(0, 3);
        const long double ziel = Real48(mode == 0   ? uniform(0, 150000) / 1000.0L
                                        : mode == 1 ? m
                                        : mode == 2 ? m + tol
                                                    : m - tol);
        const auto expected = bruteForce(masses, ranges, ziel, tol);
        EXPECT_EQ(gen.search(ziel, tol), expected) << text;
        roundsWithHits += !expected.empty();
    }
    EXPECT_GT(roundsWithHits, 500);  // the cases found hits, not only empty lists
}

TEST(HitTexts, MassDeviationAndFormula) {
    EXPECT_EQ(hitMassText(24.0L), "   24.000 : ");
    EXPECT_EQ(hitMassText(Real48(1234.5678L)), " 1234.568 : ");
    EXPECT_EQ(hitDeviationText(24.0L, 24.0L), " 0.00 : ");
    EXPECT_EQ(hitDeviationText(Real48(16.043L), 16.0L), " 0.04 : ");
    EXPECT_EQ(hitDeviationText(23.5L, 24.0L), "-0.50 : ");
    EXPECT_EQ(hitDeviationText(124.0L, 24.0L), "100.00 : ");

    Generator gen;
    gen.formula("CHOClNa");
    struct Case {
        std::vector<std::uint8_t> counts;
        std::string text;
    } cases[] = {
        {{6, 12, 6, 0, 0}, " C6  H12 O6 "},
        {{0, 4, 0, 2, 0}, " H4  Cl2 "},
        {{100, 0, 0, 0, 1}, " C100 Na1 "},
        {{0, 0, 0, 0, 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formelaufbereiten(gen.f.formelteile, c.counts.data(), 5), c.text);
    }
}

// The search that hands its hits over one by one finds the same hits in the same order,
// each with the mass that treffermasse gives for its counts.
TEST(CandidateSearch, HitsHandedOverAreTheHitsOfTheList) {
    struct Case {
        const char* formula;
        int bis;
        long double ziel, tol;
    } cases[] = {
        {"CHNOS", 40, 300, 0.05L}, {"CHO", 30, 180.156L, 0.5L}, {"C", 5, 24, 0.5L},
        {"HC", 200, 250, 2},       {"CH", 3, 5000, 0.5L},  // no hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Generator gen;
        gen.formula(c.formula);
        for (int s = 1; s <= fragmentEntryCount(gen.f); ++s) gen.range(s, 0, c.bis);
        const std::vector<Hit> list = gen.search(c.ziel, c.tol);
        std::vector<Hit> handed;
        const auto n = kandidatensucheMitAusgabe(
            gen.g, gen.f, [&](const std::uint8_t* anzahlen, int slotCount) {
                Hit h{{}, treffermasse(gen.g.vielfache, anzahlen, slotCount).toDouble()};
                for (int k = 0; k < slotCount; ++k) h.counts.push_back(anzahlen[k]);
                handed.push_back(h);
            });
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(*n, list.size());
        EXPECT_EQ(handed, list);
    }
    // A formula with an entry of count 0 has no complete candidate, and the stop works.
    Generator gen;
    gen.formula("C0H");
    vielfacheberechnen(gen.g, gen.f);
    EXPECT_EQ(kandidatensucheMitAusgabe(gen.g, gen.f, [](const std::uint8_t*, int) {}), 0u);
    gen.formula("CHNOS");
    for (int s = 1; s <= 5; ++s) gen.range(s, 0, 200);
    gen.g.zielmasse = 1000;
    gen.g.toleranz = 0.01L;
    vielfacheberechnen(gen.g, gen.f);
    EXPECT_FALSE(kandidatensucheMitAusgabe(
        gen.g, gen.f, [](const std::uint8_t*, int) {}, [](double) { return false; }));
}

// With Slotmasse::hauptisotop a slot takes the exact mass of its element's most abundant
// isotope; an element without isotopes gets 0, like one that is not in the table.
TEST(CandidateSearch, SlotsCanTakeTheMainIsotopeMass) {
    Generator gen;
    setFormula(gen.f, "CBrCaXx");
    formelleeren(gen.f);
    formelzerlegen(gen.f, gen.pse);
    fragmentvorbereiten(gen.g, gen.f, gen.pse, Slotmasse::hauptisotop);
    EXPECT_EQ(gen.g.fragmentelemente[1].masse, Real48(12.0L));
    EXPECT_EQ(gen.g.fragmentelemente[2].masse, Real48(78.9183371L));  // 79Br: 50.69 %
    EXPECT_EQ(gen.g.fragmentelemente[3].masse, Real48());
    EXPECT_EQ(gen.g.fragmentelemente[4].masse, Real48());
    EXPECT_EQ(gen.g.fragmentelemente[2].bis, 5);
    // The atomic mass again, the ranges kept.
    gen.range(2, 1, 3);
    fragmentvorbereiten(gen.g, gen.f, gen.pse);
    EXPECT_EQ(gen.g.fragmentelemente[2].masse, Real48(79.904L));
    EXPECT_EQ(gen.g.fragmentelemente[2].bis, 3);
}

}  // namespace
}  // namespace molarix
