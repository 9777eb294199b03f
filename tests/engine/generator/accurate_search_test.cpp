#include "engine/generator/accurate_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/rdbe.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

constexpr int H = 1, C = 6, N = 7, O = 8, F = 9, Na = 11, Si = 14, P = 15, S = 16, Cl = 17, Br = 35,
              Fe = 26;

// A composition from (element, count) pairs; labelled entries as {oz, massenzahl, count}.
Composition comp(std::initializer_list<CompositionEntry> entries, int charge = 0) {
    Composition c;
    c.entries = entries;
    c.charge = charge;
    return c;
}

const PseTabelle& supplied() {
    static const std::unique_ptr<PseTabelle> pse = [] {
        auto t = std::make_unique<PseTabelle>();
        pseinit(*t);
        pseladen(*t, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT");
        return t;
    }();
    return *pse;
}

long double mainMass(int oz) {
    return static_cast<long double>(hauptisotop(supplied()[oz])->masse);
}

Ion ion(int k, Composition added, Composition lost, int z) {
    Ion i;
    i.k = k;
    i.added = std::move(added);
    i.lost = std::move(lost);
    i.z = z;
    return i;
}
Ion neutral() {
    return ion(1, {}, {}, 0);
}
Ion protonated() {
    return ion(1, comp({{H, 0, 1}}), {}, 1);
}

// ---------------------------------------------------------------------------------------
// The filters against their definitions.

const Composition kCaffeine = comp({{C, 0, 8}, {H, 0, 10}, {N, 0, 4}, {O, 0, 2}});
const Composition kCaffeineH = comp({{C, 0, 8}, {H, 0, 11}, {N, 0, 4}, {O, 0, 2}}, 1);

TEST(AccurateSearchFilters, RdbeOfReferenceMoleculesAndTheRangeBounds) {
    const struct {
        const char* name;
        Composition c;
        long double rdbe;
    } cases[] = {
        {"CH4", comp({{C, 0, 1}, {H, 0, 4}}), 0},
        {"C2H4", comp({{C, 0, 2}, {H, 0, 4}}), 1},
        {"C6H6", comp({{C, 0, 6}, {H, 0, 6}}), 4},
        {"C5H5N", comp({{C, 0, 5}, {H, 0, 5}, {N, 0, 1}}), 4},
        {"C6H5Br", comp({{C, 0, 6}, {H, 0, 5}, {Br, 0, 1}}), 4},
        {"caffeine", kCaffeine, 6},
        {"[M+H]+ of caffeine", kCaffeineH, 5.5L},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(rdbe(t.c).has_value());
        EXPECT_EQ(*rdbe(t.c), t.rdbe);
        // The range includes its bounds and nothing beyond them.
        EXPECT_TRUE(rdbeInRange(t.c, t.rdbe, t.rdbe));
        EXPECT_TRUE(rdbeInRange(t.c, t.rdbe - 1, t.rdbe + 1));
        EXPECT_FALSE(rdbeInRange(t.c, t.rdbe + 0.5L, t.rdbe + 10));
        EXPECT_FALSE(rdbeInRange(t.c, t.rdbe - 10, t.rdbe - 0.5L));
    }
    // An element without a valence has no RDBE, so no range holds it.
    EXPECT_FALSE(rdbeInRange(comp({{C, 0, 1}, {Fe, 0, 1}}), -100, 100));
}

TEST(AccurateSearchFilters, ParityOfTheIonsRdbe) {
    const struct {
        const char* name;
        Composition ion;
        bool integer, half;
    } cases[] = {
        {"caffeine", kCaffeine, true, false},
        {"[M+H]+ of caffeine", kCaffeineH, false, true},
        {"CH5+", comp({{C, 0, 1}, {H, 0, 5}}, 1), false, true},
        {"NH4+", comp({{N, 0, 1}, {H, 0, 4}}, 1), false, true},
        {"C6H6+.", comp({{C, 0, 6}, {H, 0, 6}}, 1), true, false},
        {"[M+Na]+ of C2H6O", comp({{C, 0, 2}, {H, 0, 6}, {O, 0, 1}, {Na, 0, 1}}, 1), false, true},
        {"Fe", comp({{Fe, 0, 1}}), false, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(rdbeParityMatches(t.ion, RdbeParity::any));
        EXPECT_EQ(rdbeParityMatches(t.ion, RdbeParity::integer), t.integer);
        EXPECT_EQ(rdbeParityMatches(t.ion, RdbeParity::halfInteger), t.half);
    }
}

TEST(AccurateSearchFilters, NitrogenRuleByNominalMassAndNitrogenCount) {
    const PseTabelle pse = testing::fixturePse();
    const struct {
        const char* name;
        Composition m;
        bool passes;
    } cases[] = {
        {"caffeine, 194 and 4 N", kCaffeine, true},
        {"C8H11N4O2, 195 and 4 N", comp({{C, 0, 8}, {H, 0, 11}, {N, 0, 4}, {O, 0, 2}}), false},
        {"CH4, 16", comp({{C, 0, 1}, {H, 0, 4}}), true},
        {"NH3, 17 and 1 N", comp({{N, 0, 1}, {H, 0, 3}}), true},
        {"C5H5N, 79 and 1 N", comp({{C, 0, 5}, {H, 0, 5}, {N, 0, 1}}), true},
        {"C2H6N, 44 and 1 N", comp({{C, 0, 2}, {H, 0, 6}, {N, 0, 1}}), false},
        {"N2, 28 and 2 N", comp({{N, 0, 2}}), true},
        {"C6H5Br, 156", comp({{C, 0, 6}, {H, 0, 5}, {Br, 0, 1}}), true},
        {"C6H5Cl2, 181", comp({{C, 0, 6}, {H, 0, 5}, {Cl, 0, 2}}), false},
        // Labelled atoms count with their mass number.
        {"[13C]H4, 17", comp({{C, 13, 1}, {H, 0, 4}}), false},
        {"C[2H]4, 20", comp({{C, 0, 1}, {H, 2, 4}}), true},
        {"[15N]H3, 18 and 1 N", comp({{N, 15, 1}, {H, 0, 3}}), false},
        {"[15N]H4, 19 and 1 N", comp({{N, 15, 1}, {H, 0, 4}}), true},
        {"not whole", comp({{C, 0, 1.5L}, {H, 0, 4}}), false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(nitrogenRule(t.m, pse), t.passes);
    }
}

TEST(AccurateSearchFilters, ElementRatiosOfBothTablesWithTheirBounds) {
    const struct {
        const char* name;
        Composition m;
        bool common, extended;
    } cases[] = {
        {"caffeine", kCaffeine, true, true},
        {"CH4, H/C 4", comp({{C, 0, 1}, {H, 0, 4}}), false, true},
        {"C10H31, H/C 3.1", comp({{C, 0, 10}, {H, 0, 31}}), true, true},
        {"C10H32, H/C 3.2", comp({{C, 0, 10}, {H, 0, 32}}), false, true},
        {"C10H2, H/C 0.2", comp({{C, 0, 10}, {H, 0, 2}}), true, true},
        {"C10H1, H/C 0.1", comp({{C, 0, 10}, {H, 0, 1}}), false, true},
        {"C20H1, H/C 0.05", comp({{C, 0, 20}, {H, 0, 1}}), false, false},
        {"C2F3, F/C 1.5", comp({{C, 0, 2}, {H, 0, 2}, {F, 0, 3}}), true, true},
        {"C2F4, F/C 2", comp({{C, 0, 2}, {H, 0, 2}, {F, 0, 4}}), false, true},
        {"C5Cl4, Cl/C 0.8", comp({{C, 0, 5}, {H, 0, 5}, {Cl, 0, 4}}), true, true},
        {"CCl4, Cl/C 4", comp({{C, 0, 1}, {H, 0, 1}, {Cl, 0, 4}}), false, false},
        {"C5Br5, Br/C 1", comp({{C, 0, 5}, {H, 0, 5}, {Br, 0, 5}}), false, true},
        {"C10N13, N/C 1.3", comp({{C, 0, 10}, {H, 0, 10}, {N, 0, 13}}), true, true},
        {"C10N14, N/C 1.4", comp({{C, 0, 10}, {H, 0, 10}, {N, 0, 14}}), false, true},
        {"C5H12O6, O/C 1.2", comp({{C, 0, 5}, {H, 0, 12}, {O, 0, 6}}), true, true},
        {"C5H12O7, O/C 1.4", comp({{C, 0, 5}, {H, 0, 12}, {O, 0, 7}}), false, true},
        {"C10P3, P/C 0.3", comp({{C, 0, 10}, {H, 0, 10}, {P, 0, 3}}), true, true},
        {"C10P4, P/C 0.4", comp({{C, 0, 10}, {H, 0, 10}, {P, 0, 4}}), false, true},
        {"C5S4, S/C 0.8", comp({{C, 0, 5}, {H, 0, 5}, {S, 0, 4}}), true, true},
        {"C5S5, S/C 1", comp({{C, 0, 5}, {H, 0, 5}, {S, 0, 5}}), false, true},
        {"C2Si1, Si/C 0.5", comp({{C, 0, 2}, {H, 0, 6}, {Si, 0, 1}}), true, true},
        {"C2Si2, Si/C 1", comp({{C, 0, 2}, {H, 0, 6}, {Si, 0, 2}}), false, true},
        {"C2Si3, Si/C 1.5", comp({{C, 0, 2}, {H, 0, 6}, {Si, 0, 3}}), false, false},
        // Labelled atoms count with their element: [13C]H4 is CH4.
        {"C9[13C]H31, H/C 3.1", comp({{C, 0, 9}, {C, 13, 1}, {H, 0, 31}}), true, true},
        {"[13C]H4", comp({{C, 13, 1}, {H, 0, 4}}), false, true},
        {"H2O, no carbon", comp({{H, 0, 2}, {O, 0, 1}}), false, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(elementRatiosPlausible(t.m, RatioTable::common), t.common);
        EXPECT_EQ(elementRatiosPlausible(t.m, RatioTable::extended), t.extended);
    }
}

TEST(AccurateSearchFilters, LewisAndSeniorConditions) {
    const struct {
        const char* name;
        Composition m;
        bool passes;
    } cases[] = {
        {"CH4", comp({{C, 0, 1}, {H, 0, 4}}), true},
        {"caffeine", kCaffeine, true},
        {"H2O", comp({{H, 0, 2}, {O, 0, 1}}), true},
        {"H2", comp({{H, 0, 2}}), true},
        {"NaCl", comp({{Na, 0, 1}, {Cl, 0, 1}}), true},
        {"C2, a multiple bond", comp({{C, 0, 2}}), true},
        {"CH5, odd sum", comp({{C, 0, 1}, {H, 0, 5}}), false},
        {"C8H11N4O2, odd sum", comp({{C, 0, 8}, {H, 0, 11}, {N, 0, 4}, {O, 0, 2}}), false},
        {"H, odd sum", comp({{H, 0, 1}}), false},
        {"C, below twice its valence", comp({{C, 0, 1}}), false},
        {"CH6, below twice the atoms minus one", comp({{C, 0, 1}, {H, 0, 6}}), false},
        {"C2H8, below twice the atoms minus one", comp({{C, 0, 2}, {H, 0, 8}}), false},
        {"C2H6", comp({{C, 0, 2}, {H, 0, 6}}), true},
        {"[13C]H4, labelled", comp({{C, 13, 1}, {H, 0, 4}}), true},
        {"FeC, no valence", comp({{Fe, 0, 1}, {C, 0, 1}}), false},
        {"nothing", comp({}), false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(lewisSenior(t.m), t.passes);
    }
}

TEST(AccurateSearchFilters, HillFormulas) {
    const PseTabelle pse = testing::fixturePse();
    const struct {
        Composition c;
        const char* text;
    } cases[] = {
        {comp({{O, 0, 2}, {N, 0, 4}, {H, 0, 10}, {C, 0, 8}}), "C8H10N4O2"},
        {comp({{C, 0, 8}, {H, 0, 11}, {N, 0, 4}, {O, 0, 2}}, 1), "C8H11N4O2^+"},
        {comp({{S, 0, 1}, {O, 0, 4}}, -2), "O4S^2-"},
        {comp({{H, 0, 2}, {O, 0, 1}}), "H2O"},
        {comp({{Na, 0, 1}, {Cl, 0, 1}}), "ClNa"},
        {comp({{Br, 0, 1}, {H, 0, 5}, {C, 0, 6}}), "C6H5Br"},
        {comp({{C, 13, 1}, {H, 0, 10}, {C, 0, 7}, {N, 0, 4}, {O, 0, 2}}), "C7[13C]H10N4O2"},
        {comp({{C, 13, 1}, {H, 2, 4}}), "[13C][2H]4"},
        {comp({{C, 0, 1}, {H, 0, 0}, {O, 0, 1}}), "CO"},
        {comp({{C, 0, 2}, {C, 0, 3}, {H, 0, 4}}), "C5H4"},
    };
    for (const auto& t : cases) EXPECT_EQ(hillFormula(t.c, pse), t.text);
}

// ---------------------------------------------------------------------------------------
// The search against a brute-force enumeration.

// Every combination of the ranges, its m/z by the ion rule from the element table's masses,
// and the filters as pure functions on the molecule and its ion.
std::vector<std::vector<int>> bruteForce(const AccurateQuery& q, const PseTabelle& pse) {
    std::vector<std::vector<int>> hits;
    const std::size_t n = q.elements.size();
    std::vector<long double> masses;
    for (const SearchElement& e : q.elements) masses.push_back(*entryMass(e.oz, e.massenzahl, pse));
    const long double added = *compositionMass(q.ion.added, pse);
    const long double lost = *compositionMass(q.ion.lost, pse);
    const long double tol = q.tolerance.inU(q.mz);
    std::vector<int> c(n);
    for (std::size_t i = 0; i < n; ++i) {
        c[i] = q.elements[i].von;
        if (q.elements[i].von > q.elements[i].bis) return hits;
    }
    while (true) {
        long double m = 0;
        Composition molecule;
        for (std::size_t i = 0; i < n; ++i) {
            m += c[i] * masses[i];
            if (c[i] > 0)
                molecule.entries.push_back(
                    {q.elements[i].oz, q.elements[i].massenzahl, static_cast<long double>(c[i])});
        }
        const long double mz = massToCharge(q.ion.k * m + added - lost, q.ion.z);
        if (std::fabs(mz - q.mz) <= tol) {
            const IonComposition ionc = ionComposition(molecule, q.ion);
            if (ionc.ok && passesFilters(molecule, ionc.composition, q.filters, pse))
                hits.push_back(c);
        }
        std::size_t i = n;
        while (i > 0 && c[i - 1] == q.elements[i - 1].bis) {
            c[i - 1] = q.elements[i - 1].von;
            --i;
        }
        if (i == 0) break;
        ++c[i - 1];
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

std::vector<std::vector<int>> searched(const AccurateHits& h) {
    std::vector<std::vector<int>> r;
    for (std::size_t i = 0; i < h.size(); ++i) r.push_back(h.hit(i).counts);
    std::sort(r.begin(), r.end());
    return r;
}

TEST(AccurateSearch, EqualsBruteForceForIonsAndFilters) {
    const PseTabelle& pse = supplied();
    const std::vector<SearchElement> chnops = {{C, 0, 0, 12}, {H, 0, 0, 22}, {N, 0, 0, 4},
                                               {O, 0, 0, 5},  {P, 0, 0, 1},  {S, 0, 1, 2}};
    const std::vector<SearchElement> labelled = {{C, 0, 2, 10}, {C, 13, 0, 2}, {H, 0, 0, 20},
                                                 {H, 2, 0, 2},  {N, 0, 0, 4},  {O, 0, 0, 5},
                                                 {Cl, 0, 0, 2}, {Na, 0, 0, 1}};
    SearchFilters none;
    SearchFilters rdbeRange;
    rdbeRange.rdbe = {{0, 6}};
    SearchFilters chemical;
    chemical.rdbe = {{-0.5L, 40}};
    chemical.parity = RdbeParity::halfInteger;
    chemical.nitrogenRule = true;
    chemical.elementRatios = true;
    chemical.lewisSenior = true;
    SearchFilters wholeIon;
    wholeIon.parity = RdbeParity::integer;
    wholeIon.elementRatios = true;
    wholeIon.ratioTable = RatioTable::extended;
    SearchFilters senior;
    senior.lewisSenior = true;
    senior.nitrogenRule = true;

    const Ion sodiated = ion(1, comp({{Na, 0, 1}}), {}, 1);
    const Ion deprotonated = ion(1, {}, comp({{H, 0, 1}}), -1);
    const Ion doubly = ion(1, comp({{H, 0, 2}}), {}, 2);
    const Ion dimer = ion(2, comp({{Na, 0, 1}}), {}, 1);
    const Ion waterLoss = ion(1, comp({{H, 0, 1}}), comp({{H, 0, 2}, {O, 0, 1}}), 1);
    const Ion radical = ion(1, {}, {}, 1);

    const struct {
        const char* name;
        std::vector<SearchElement> elements;
        long double mz;
        Ion ion;
        MassTolerance tol;
        SearchFilters filters;
    } cases[] = {
        {"M, 20 ppm", chnops, 180.0634, neutral(), {20, ToleranceUnit::ppm}, none},
        {"[M+H]+, 10 ppm", chnops, 195.0877, protonated(), {10, ToleranceUnit::ppm}, none},
        {"[M+H]+ with the chemical filters",
         chnops,
         250.05,
         protonated(),
         {200, ToleranceUnit::ppm},
         chemical},
        {"[M+Na]+ with an RDBE range",
         chnops,
         203.05,
         sodiated,
         {5, ToleranceUnit::mDa},
         rdbeRange},
        {"[M-H]- in mDa", chnops, 179.0561, deprotonated, {3, ToleranceUnit::mDa}, senior},
        {"[M+2H]2+", chnops, 120.03, doubly, {100, ToleranceUnit::ppm}, wholeIon},
        {"[2M+Na]+", chnops, 383.1, dimer, {50, ToleranceUnit::ppm}, none},
        {"[M-H2O+H]+ needs the water", chnops, 163.06, waterLoss, {80, ToleranceUnit::ppm}, none},
        {"M+. with integer RDBE", chnops, 194.08, radical, {100, ToleranceUnit::ppm}, wholeIon},
        {"labelled isotopes, M", labelled, 196.09, neutral(), {30, ToleranceUnit::ppm}, none},
        {"labelled isotopes, [M+H]+ filtered",
         labelled,
         198.1,
         protonated(),
         {300, ToleranceUnit::ppm},
         chemical},
        {"nothing in range", chnops, 5000, protonated(), {10, ToleranceUnit::ppm}, none},
        {"zero tolerance", chnops, 180.0634, neutral(), {0, ToleranceUnit::ppm}, none},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        AccurateQuery q;
        q.elements = t.elements;
        q.mz = t.mz;
        q.ion = t.ion;
        q.tolerance = t.tol;
        q.filters = t.filters;
        const std::optional<AccurateHits> hits = accurateSearch(q, pse);
        ASSERT_TRUE(hits.has_value());
        const auto expected = bruteForce(q, pse);
        EXPECT_EQ(searched(*hits), expected);
        // Every hit reports its own numbers and formulas consistently.
        const HitFormulas formulas(*hits, pse);
        for (std::size_t i = 0; i < hits->size(); ++i) {
            const AccurateHit h = hits->hit(i);
            std::string molecule, ionText;
            formulas.molecule(i, molecule);
            formulas.ion(i, ionText);
            EXPECT_EQ(molecule, hillFormula(hits->molecule(i), pse));
            EXPECT_EQ(ionText, hillFormula(hits->ion(i), pse));
            EXPECT_EQ(hits->rdbe(i), h.rdbe);
            EXPECT_LE(std::fabs(h.mz - q.mz), q.tolerance.inU(q.mz));
            EXPECT_NEAR(h.deltaMda, static_cast<double>((h.mz - q.mz) * 1000), 1e-9);
            EXPECT_NEAR(h.deltaPpm, h.deltaMda / 1000 / static_cast<double>(q.mz) * 1e6, 1e-6);
        }
    }
    // The cases are not all empty: the comparison above has hits to compare.
    AccurateQuery q;
    q.elements = chnops;
    q.mz = 195.0877;
    q.ion = protonated();
    q.tolerance = {10, ToleranceUnit::ppm};
    EXPECT_GT(accurateSearch(q, pse)->size(), 0u);
}

TEST(AccurateSearch, EqualsBruteForceOnRandomTargets) {
    const PseTabelle& pse = supplied();
    std::mt19937 rng(12345);
    for (int round = 0; round < 40; ++round) {
        AccurateQuery q;
        const int elements[] = {C, H, N, O, S, Cl, Br, P};
        for (int e : elements) {
            if (rng() % 3 == 0 && e != C && e != H) continue;
            const int lo = static_cast<int>(rng() % 3);
            q.elements.push_back(
                {static_cast<std::uint8_t>(e), 0, lo, lo + static_cast<int>(rng() % 9)});
        }
        std::shuffle(q.elements.begin(), q.elements.end(), rng);
        q.mz = 50 + rng() % 400 + (rng() % 1000) / 1000.0L;
        q.tolerance = {static_cast<long double>(1 + rng() % 500), ToleranceUnit::ppm};
        q.ion = rng() % 2 ? protonated() : neutral();
        if (rng() % 2) q.filters.rdbe = {{static_cast<long double>(rng() % 3) - 1, 2 + rng() % 8}};
        if (rng() % 3 == 0)
            q.filters.parity = rng() % 2 ? RdbeParity::integer : RdbeParity::halfInteger;
        q.filters.nitrogenRule = rng() % 3 == 0;
        q.filters.elementRatios = rng() % 3 == 0;
        q.filters.lewisSenior = rng() % 3 == 0;
        SCOPED_TRACE(round);
        EXPECT_EQ(searched(*accurateSearch(q, pse)), bruteForce(q, pse));
    }
}

TEST(AccurateSearch, ProtonatedCaffeineWithinATenthOfAPpm) {
    // [M+H]+ of caffeine at 195.087652 ± 2 ppm. Counted without the electron, C8H11N4O2
    // lies 2.8 ppm away, so the neutral search at the same target finds nothing of it.
    const PseTabelle& pse = supplied();
    AccurateQuery q;
    q.elements = {{C, 0, 0, 20}, {H, 0, 0, 30}, {N, 0, 0, 6}, {O, 0, 0, 6}};
    q.mz = 195.087652L;
    q.ion = protonated();
    q.tolerance = {2, ToleranceUnit::ppm};
    const std::optional<AccurateHits> hits = accurateSearch(q, pse);
    ASSERT_TRUE(hits.has_value());
    const long double expected =
        8 * mainMass(C) + 11 * mainMass(H) + 4 * mainMass(N) + 2 * mainMass(O) - kElectronMass;
    bool found = false;
    for (std::size_t i = 0; i < hits->size(); ++i) {
        const AccurateHit h = hits->hit(i);
        if (h.counts != std::vector<int>{8, 10, 4, 2}) continue;
        found = true;
        EXPECT_NEAR(static_cast<double>(h.mz), static_cast<double>(expected), 1e-9);
        EXPECT_LT(std::fabs(h.deltaPpm), 0.1);
        EXPECT_EQ(h.rdbe, 6);
        EXPECT_EQ(h.ionRdbe, 5.5L);
        EXPECT_EQ(hillFormula(hits->molecule(i), pse), "C8H10N4O2");
        EXPECT_EQ(hillFormula(hits->ion(i), pse), "C8H11N4O2^+");
    }
    EXPECT_TRUE(found);

    q.ion = neutral();
    const std::optional<AccurateHits> asNeutral = accurateSearch(q, pse);
    for (std::size_t i = 0; i < asNeutral->size(); ++i)
        EXPECT_NE(asNeutral->hit(i).counts, (std::vector<int>{8, 11, 4, 2}));
    q.tolerance = {3, ToleranceUnit::ppm};
    const auto wider = searched(*accurateSearch(q, pse));
    EXPECT_NE(std::find(wider.begin(), wider.end(), std::vector<int>{8, 11, 4, 2}), wider.end());
}

TEST(AccurateSearch, HitsOrderedByDeviation) {
    AccurateQuery q;
    q.elements = {{C, 0, 0, 20}, {H, 0, 0, 40}, {N, 0, 0, 6}, {O, 0, 0, 8}};
    q.mz = 300.1;
    q.ion = protonated();
    q.tolerance = {100, ToleranceUnit::ppm};
    const AccurateHits hits = *accurateSearch(q, supplied());
    ASSERT_GT(hits.size(), 3u);
    const std::vector<std::size_t> order = orderByDeviation(hits);
    ASSERT_EQ(order.size(), hits.size());
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i], i);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(std::fabs(hits.deltaPpm(order[i - 1])), std::fabs(hits.deltaPpm(order[i])));
}

TEST(AccurateSearch, ProgressAndCancel) {
    AccurateQuery q;
    q.elements = {{C, 0, 0, 200}, {H, 0, 0, 200}, {N, 0, 0, 200},
                  {O, 0, 0, 200}, {P, 0, 0, 200}, {S, 0, 0, 200}};
    q.mz = 1000;
    q.ion = protonated();
    q.tolerance = {10, ToleranceUnit::ppm};

    std::vector<double> seen;
    const auto full = accurateSearch(q, supplied(), [&](double f) {
        seen.push_back(f);
        return true;
    });
    ASSERT_TRUE(full.has_value());
    ASSERT_GT(seen.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GE(seen.front(), 0.0);
    EXPECT_EQ(seen.back(), 1.0);

    int calls = 0;
    EXPECT_FALSE(accurateSearch(q, supplied(), [&](double) { return ++calls < 3; }).has_value());
    EXPECT_EQ(calls, 3);

    std::atomic<bool> cancel{true};
    EXPECT_FALSE(accurateSearch(q, supplied(), {}, &cancel).has_value());
    cancel = false;
    const auto again = accurateSearch(q, supplied(), {}, &cancel);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->size(), full->size());
}

TEST(AccurateSearch, RefusesWhatCannotBeSearched) {
    const PseTabelle pse = testing::fixturePse();
    const struct {
        const char* name;
        std::vector<SearchElement> elements;
        long double mz;
        std::string message;
    } cases[] = {
        {"twice",
         {{C, 0, 0, 5}, {H, 0, 0, 5}, {C, 0, 0, 2}},
         100,
         "Element doppelt in der Suche: C"},
        {"no such isotope", {{C, 14, 0, 5}}, 100, "Keine Masse für 14C in der Elementdatei"},
        {"no isotopes", {{20, 0, 0, 5}}, 100, "Keine Masse für Ca in der Elementdatei"},
        {"beyond the counts",
         {{C, 0, 0, kMaxSearchCount + 1}},
         100,
         "Anzahl außerhalb 0 bis 10000: C"},
        {"negative count", {{C, 0, -1, 5}}, 100, "Anzahl außerhalb 0 bis 10000: C"},
        {"target 0", {{C, 0, 0, 5}}, 0, "Die Zielmasse muss größer als 0 sein"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        AccurateQuery q;
        q.elements = t.elements;
        q.mz = t.mz;
        try {
            accurateSearch(q, pse);
            ADD_FAILURE() << "not refused";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()), t.message);
        }
    }
}

TEST(AccurateSearch, LostAtomsTheMoleculeLacksGiveNoHit) {
    // [M−H2O+H]+ of a molecule without oxygen cannot form: none of the CH hits of the
    // target appears, although their masses fit.
    AccurateQuery q;
    q.elements = {{C, 0, 0, 20}, {H, 0, 0, 40}};
    q.mz = 100;
    q.ion = ion(1, comp({{H, 0, 1}}), comp({{H, 0, 2}, {O, 0, 1}}), 1);
    q.tolerance = {5000, ToleranceUnit::ppm};
    EXPECT_TRUE(accurateSearch(q, supplied())->empty());
    q.elements.push_back({O, 0, 0, 3});
    const AccurateHits hits = *accurateSearch(q, supplied());
    ASSERT_FALSE(hits.empty());
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_GE(hits.counts(i)[2], 1);
}

}  // namespace
}  // namespace molarix
