// The fine structure against an independent brute-force enumeration (every isotopologue of
// a small formula, computed from the table's isotopes with exact multinomials), against
// reference values of caffeine, and its refusals, bound and cancelling.

#include "engine/hires/fine_structure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/formula/ion.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using testing::fixturePse;

Composition comp(std::initializer_list<CompositionEntry> entries, int charge = 0) {
    Composition c;
    c.entries = entries;
    c.charge = charge;
    return c;
}

struct BruteLine {
    long double mass = 0;
    long double probability = 1;
    std::string text;  // as the engine names it: "13C1 15N1"
};

std::string trimmedSymbol(const PseTabelle& pse, int oz) {
    std::string s = pse[oz].symbol.str();
    return s.substr(s.find_first_not_of(' '));
}

// Every distribution of n atoms over k isotopes.
void distributions(int n, int k, std::vector<int>& current, std::vector<std::vector<int>>& out) {
    if (static_cast<int>(current.size()) == k - 1) {
        current.push_back(n);
        out.push_back(current);
        current.pop_back();
        return;
    }
    for (int i = 0; i <= n; ++i) {
        current.push_back(i);
        distributions(n - i, k, current, out);
        current.pop_back();
    }
}

// Every isotopologue, by multiplying out element after element (no threshold).
std::vector<BruteLine> bruteForce(const Composition& c, const PseTabelle& pse) {
    std::vector<BruteLine> lines{BruteLine{}};
    for (const CompositionEntry& e : c.entries) {
        const int n = static_cast<int>(e.count);
        std::vector<int> massenzahl;
        std::vector<long double> mass, p;
        const elementdaten& data = pse[e.oz];
        long double sum = 0;
        for (int i = 1; i <= data.isotopenzahl; ++i) {
            if (e.massenzahl != 0 && data.isotope[i].massenzahl != e.massenzahl) continue;
            massenzahl.push_back(data.isotope[i].massenzahl);
            mass.push_back(data.isotope[i].masse);
            p.push_back(e.massenzahl != 0 ? 1.0L
                                          : static_cast<long double>(data.isotope[i].haeufigkeit));
            sum += p.back();
        }
        for (auto& x : p) x /= sum;
        const auto principal =
            static_cast<std::size_t>(std::max_element(p.begin(), p.end()) - p.begin());
        std::vector<std::vector<int>> ds;
        std::vector<int> current;
        distributions(n, static_cast<int>(p.size()), current, ds);
        std::vector<BruteLine> next;
        for (const BruteLine& line : lines) {
            for (const auto& d : ds) {
                BruteLine l = line;
                long double logp = std::lgamma(static_cast<long double>(n) + 1);
                for (std::size_t i = 0; i < d.size(); ++i) {
                    l.mass += d[i] * mass[i];
                    logp += d[i] * std::log(p[i]) - std::lgamma(static_cast<long double>(d[i]) + 1);
                    if (i != principal && d[i] > 0) {
                        if (!l.text.empty()) l.text += ' ';
                        l.text += std::to_string(massenzahl[i]) + trimmedSymbol(pse, e.oz) +
                                  std::to_string(d[i]);
                    }
                }
                l.probability *= std::exp(logp);
                next.push_back(l);
            }
        }
        lines = std::move(next);
    }
    return lines;
}

TEST(FineStructure, AgreesWithBruteForceEnumeration) {
    const PseTabelle pse = fixturePse();
    struct Case {
        const char* name;
        Composition composition;
        double threshold;
    };
    const Case cases[] = {
        {"C6H5Br", comp({{6, 0, 6}, {1, 0, 5}, {35, 0, 1}}), 1e-9},
        {"caffeine [M+H]+", comp({{6, 0, 8}, {1, 0, 11}, {7, 0, 4}, {8, 0, 2}}, 1), 1e-12},
        {"C2H6SO4Cl2 2-", comp({{6, 0, 2}, {1, 0, 6}, {16, 0, 1}, {8, 0, 4}, {17, 0, 2}}, -2),
         1e-7},
        {"CD3 labelled with natural C", comp({{6, 0, 3}, {6, 13, 2}, {1, 2, 3}, {1, 0, 1}}), 1e-10},
        {"NaF", comp({{11, 0, 1}, {9, 0, 1}}), 1e-6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FineStructureOptions options;
        options.relativeThreshold = c.threshold;
        const FineStructureResult r = fineStructure(c.composition, pse, options);
        ASSERT_EQ(r.status, FineStatus::ok) << r.message;
        const FineStructure& s = r.structure;

        std::vector<BruteLine> brute = bruteForce(c.composition, pse);
        long double largest = 0;
        for (const BruteLine& l : brute) largest = std::max(largest, l.probability);
        std::map<std::string, BruteLine> expected;  // above the threshold, by isotope text
        std::size_t certain = 0;
        for (const BruteLine& l : brute) {
            // Lines within a hair of the threshold may fall either way.
            if (l.probability >= c.threshold * largest * (1 + 1e-9)) ++certain;
            if (l.probability >= c.threshold * largest * (1 - 1e-9)) expected[l.text] = l;
        }
        ASSERT_GE(s.peaks().size(), certain);
        ASSERT_LE(s.peaks().size(), expected.size());

        const int z = c.composition.charge;
        for (std::size_t i = 0; i < s.peaks().size(); ++i) {
            const FinePeak& p = s.peaks()[i];
            const std::string text = s.isotopeText(i);
            SCOPED_TRACE(text);
            const auto it = expected.find(text);
            ASSERT_NE(it, expected.end());
            const long double mz =
                z == 0 ? it->second.mass : (it->second.mass - z * kElectronMass) / std::abs(z);
            EXPECT_NEAR(p.mz, static_cast<double>(mz), 1e-9 * static_cast<double>(mz));
            EXPECT_NEAR(p.probability, static_cast<double>(it->second.probability),
                        1e-9 * static_cast<double>(it->second.probability));
            EXPECT_NEAR(p.relativeIntensity,
                        static_cast<double>(100 * it->second.probability / largest),
                        1e-6 * p.relativeIntensity);
            if (i > 0) {
                EXPECT_LE(s.peaks()[i - 1].mz, p.mz);
            }
        }
        EXPECT_EQ(s.charge(), z);
    }
}

TEST(FineStructure, IsotopeCountsHoldEveryAtomInTableOrder) {
    const PseTabelle pse = fixturePse();
    // O has the principal isotope first, so the counts run 16O 17O 18O; Cl too (35, 37).
    FineStructureOptions options;
    options.relativeThreshold = 1e-9;
    const FineStructureResult r =
        fineStructure(comp({{8, 0, 3}, {17, 0, 2}, {6, 13, 1}}), pse, options);
    ASSERT_EQ(r.status, FineStatus::ok);
    bool seen = false;
    for (std::size_t i = 0; i < r.structure.peaks().size(); ++i) {
        if (r.structure.isotopeText(i) != "17O1 18O1 37Cl2") continue;
        seen = true;
        const std::vector<IsotopeCount> counts = r.structure.isotopeCounts(i);
        const std::vector<IsotopeCount> expected = {{8, 16, 1},  {8, 17, 1},  {8, 18, 1},
                                                    {17, 35, 0}, {17, 37, 2}, {6, 13, 1}};
        ASSERT_EQ(counts.size(), expected.size());
        for (std::size_t k = 0; k < counts.size(); ++k) {
            EXPECT_EQ(counts[k].oz, expected[k].oz);
            EXPECT_EQ(counts[k].massenzahl, expected[k].massenzahl);
            EXPECT_EQ(counts[k].count, expected[k].count) << k;
        }
    }
    EXPECT_TRUE(seen);
}

// Reference m/z of an independent calculator (electron mass 0.000548580 u, isotope data
// slightly different from PSE.DAT): within 2e-5 u. Its intensities (% of the monoisotopic
// line) are within 1.5 %; the exact ones follow from the table: n·p(isotope)/p(principal)
// for one heavy atom among n.
TEST(FineStructure, CaffeineProtonatedMPlusOneWithSuppliedTable) {
    PseTabelle pse;
    pseinit(pse);
    pseladen(pse, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT", PseZugriff::nurLesen);
    const FineStructureResult r =
        fineStructure(comp({{6, 0, 8}, {1, 0, 11}, {7, 0, 4}, {8, 0, 2}}, 1), pse, {});
    ASSERT_EQ(r.status, FineStatus::ok) << r.message;
    const FineStructure& s = r.structure;
    ASSERT_FALSE(s.peaks().empty());
    EXPECT_EQ(s.isotopeText(0), "");
    EXPECT_NEAR(s.peaks()[0].mz, 195.087652, 2e-5);
    EXPECT_DOUBLE_EQ(s.peaks()[0].relativeIntensity, 100);
    const auto ratio = [&](int oz, int n, int heavy) {
        return 100 * n * static_cast<double>(pse[oz].isotope[heavy].haeufigkeit) /
               static_cast<double>(pse[oz].isotope[1].haeufigkeit);
    };
    ASSERT_EQ(pse[7].isotope[2].massenzahl, 15);
    ASSERT_EQ(pse[8].isotope[2].massenzahl, 17);
    struct Line {
        const char* text;
        double mz;
        double percent;
        double fromTable;
    };
    const Line lines[] = {{"15N1", 196.084687, 1.461, ratio(7, 4, 2)},
                          {"13C1", 196.091007, 8.653, ratio(6, 8, 2)},
                          {"17O1", 196.091869, 0.076, ratio(8, 2, 2)},
                          {"2H1", 196.093929, 0.127, ratio(1, 11, 2)}};
    for (const Line& l : lines) {
        SCOPED_TRACE(l.text);
        std::size_t found = 0;
        for (std::size_t i = 0; i < s.peaks().size(); ++i) {
            if (s.isotopeText(i) != l.text) continue;
            ++found;
            EXPECT_NEAR(s.peaks()[i].mz, l.mz, 2e-5);
            EXPECT_NEAR(s.peaks()[i].relativeIntensity, l.fromTable, 1e-6 * l.fromTable);
            EXPECT_NEAR(s.peaks()[i].relativeIntensity, l.percent, 0.015 * l.percent);
        }
        EXPECT_EQ(found, 1u);
    }
}

TEST(FineStructure, TotalProbabilityKeepsTheFewestMostProbable) {
    const PseTabelle pse = fixturePse();
    const Composition c = comp({{6, 0, 12}, {1, 0, 20}, {8, 0, 4}, {16, 0, 2}, {35, 0, 1}});
    std::vector<BruteLine> brute = bruteForce(c, pse);
    std::sort(brute.begin(), brute.end(),
              [](const BruteLine& a, const BruteLine& b) { return a.probability > b.probability; });
    for (double target : {0.5, 0.9, 0.99, 0.9999}) {
        SCOPED_TRACE(target);
        FineStructureOptions options;
        options.threshold = FineThreshold::totalProbability;
        options.totalProbability = target;
        const FineStructureResult r = fineStructure(c, pse, options);
        ASSERT_EQ(r.status, FineStatus::ok);
        std::size_t k = 0;
        long double sum = 0;
        while (sum < target) sum += brute[k++].probability;
        EXPECT_EQ(r.structure.peaks().size(), k);
        EXPECT_NEAR(r.structure.coveredProbability(), static_cast<double>(sum), 1e-9);
        // The smallest kept line is the k-th most probable.
        double smallest = 1;
        for (const FinePeak& p : r.structure.peaks()) smallest = std::min(smallest, p.probability);
        EXPECT_NEAR(smallest, static_cast<double>(brute[k - 1].probability), 1e-12);
    }
}

TEST(FineStructure, RefusesWhatItCannotEnumerate) {
    const PseTabelle pse = fixturePse();
    struct Case {
        Composition composition;
        const char* message;
    };
    const Case cases[] = {
        {comp({{6, 0, 1.5L}, {1, 0, 4}}), "Die Feinstruktur braucht ganze Atomzahlen: C 1.5"},
        {comp({{6, 0, -2}}), "Die Feinstruktur braucht ganze Atomzahlen: C -2"},
        {comp({{6, 14, 1}, {1, 0, 4}}), "Das Isotop 14C fehlt in der Elementtabelle"},
        {comp({{20, 0, 1}, {8, 0, 1}}), "Keine Isotopendaten für Ca in der Elementtabelle"},
        {comp({}), "Keine Atome für die Feinstruktur"},
        {comp({{6, 0, 0}}), "Keine Atome für die Feinstruktur"},
        {comp({{6, 0, 1e9L}}), "Zu viele Atome für die Feinstruktur"},
        // Beyond IsoSpec's table of log-factorials (10,485,760), also when summed.
        {comp({{1, 0, 10'500'000}}), "Zu viele Atome für die Feinstruktur"},
        {comp({{1, 0, 6'000'000}, {1, 0, 6'000'000}}), "Zu viele Atome für die Feinstruktur"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const FineStructureResult r = fineStructure(c.composition, pse, {});
        EXPECT_EQ(r.status, FineStatus::invalidInput);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.structure.peaks().empty());
    }
    FineStructureOptions badThreshold;
    badThreshold.relativeThreshold = 0;
    EXPECT_EQ(fineStructure(comp({{6, 0, 1}}), pse, badThreshold).status, FineStatus::invalidInput);
}

TEST(FineStructure, StopsAtTheWorkBoundAndWhenCancelled) {
    const PseTabelle pse = fixturePse();
    // About 20,000 isotopologues at 1e-6.
    const Composition big = comp(
        {{6, 0, 200}, {1, 0, 300}, {7, 0, 50}, {8, 0, 60}, {16, 0, 6}, {17, 0, 4}, {35, 0, 4}});
    FineStructureOptions bounded;
    bounded.maxIsotopologues = 1000;
    FineStructureResult r = fineStructure(big, pse, bounded);
    EXPECT_EQ(r.status, FineStatus::tooManyIsotopologues);
    EXPECT_EQ(r.message, kFineTooManyIsotopologues);

    // One element alone too large for the bound is refused before IsoSpec runs.
    for (long double sulfur : {100'000.0L, 2'000'000.0L}) {
        r = fineStructure(comp({{16, 0, sulfur}}), pse, {});
        EXPECT_EQ(r.status, FineStatus::tooManyIsotopologues);
    }
    // A higher threshold lets the same element through.
    FineStructureOptions coarse;
    coarse.relativeThreshold = 1e-2;
    EXPECT_EQ(fineStructure(comp({{16, 0, 100'000}}), pse, coarse).status, FineStatus::ok);

    std::atomic<bool> cancel{true};
    FineStructureOptions cancelled;
    cancelled.cancel = &cancel;
    r = fineStructure(big, pse, cancelled);
    EXPECT_EQ(r.status, FineStatus::cancelled);
    EXPECT_EQ(r.message, kFineCancelled);
    // A small pattern is done before the first check.
    EXPECT_EQ(fineStructure(comp({{6, 0, 6}, {1, 0, 6}}), pse, cancelled).status, FineStatus::ok);

    // The progress callback sees the count grow and can stop the walk.
    std::vector<std::size_t> seen;
    FineStructureOptions reporting;
    reporting.progress = [&](std::size_t n) {
        seen.push_back(n);
        return true;
    };
    const Composition larger = comp(
        {{6, 0, 400}, {1, 0, 600}, {7, 0, 100}, {8, 0, 120}, {16, 0, 12}, {17, 0, 8}, {35, 0, 8}});
    r = fineStructure(larger, pse, reporting);
    ASSERT_EQ(r.status, FineStatus::ok);
    ASSERT_FALSE(seen.empty());
    EXPECT_LE(seen.back(), r.structure.peaks().size());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    reporting.progress = [](std::size_t) { return false; };
    EXPECT_EQ(fineStructure(larger, pse, reporting).status, FineStatus::cancelled);
}

TEST(FineStructure, ChargeTurnsMassesIntoMassToCharge) {
    const PseTabelle pse = fixturePse();
    const auto neutral = fineStructure(comp({{6, 0, 10}, {1, 0, 12}, {17, 0, 2}}), pse, {});
    ASSERT_EQ(neutral.status, FineStatus::ok);
    for (int z : {1, 2, 3, -1, -2}) {
        SCOPED_TRACE(z);
        const auto ion = fineStructure(comp({{6, 0, 10}, {1, 0, 12}, {17, 0, 2}}, z), pse, {});
        ASSERT_EQ(ion.structure.peaks().size(), neutral.structure.peaks().size());
        for (std::size_t i = 0; i < ion.structure.peaks().size(); ++i) {
            const double m = neutral.structure.peaks()[i].mz;
            EXPECT_NEAR(ion.structure.peaks()[i].mz, (m - z * 0.000548579909) / std::abs(z), 1e-10);
        }
    }
}

}  // namespace
}  // namespace molarix

namespace molarix {
namespace {

// A structure handed back for its memory leaves nothing of itself in the next result.
TEST(FineStructure, RecycledStructureGivesTheSameResult) {
    const PseTabelle pse = testing::fixturePse();
    const Composition first = comp({{6, 0, 120}, {1, 0, 200}, {8, 0, 30}, {16, 0, 4}, {35, 0, 2}});
    const Composition second = comp({{6, 0, 9}, {1, 0, 12}, {17, 0, 3}}, -1);
    FineStructureResult a = fineStructure(first, pse);
    ASSERT_EQ(a.status, FineStatus::ok);
    ASSERT_GT(a.structure.peaks().size(), 1000u);
    const FineStructureResult fresh = fineStructure(second, pse);
    const FineStructureResult reused = fineStructure(second, pse, {}, std::move(a.structure));
    ASSERT_EQ(reused.structure.peaks().size(), fresh.structure.peaks().size());
    for (std::size_t i = 0; i < fresh.structure.peaks().size(); ++i) {
        EXPECT_EQ(reused.structure.peaks()[i].mz, fresh.structure.peaks()[i].mz);
        EXPECT_EQ(reused.structure.peaks()[i].probability, fresh.structure.peaks()[i].probability);
        EXPECT_EQ(reused.structure.isotopeText(i), fresh.structure.isotopeText(i));
    }
    EXPECT_EQ(reused.structure.charge(), -1);
}

}  // namespace
}  // namespace molarix

#include <IsoSpec++/fixedEnvelopes.h>

namespace molarix {
namespace {

// Beyond what a brute force can enumerate: the same lines as IsoSpec gives when called
// directly with the table's isotopes (abundances normalised) and the same threshold.
TEST(FineStructure, AgreesWithIsoSpecCalledDirectly) {
    const PseTabelle pse = testing::fixturePse();
    const Composition c = comp(
        {{6, 0, 300}, {1, 0, 480}, {7, 0, 80}, {8, 0, 90}, {16, 0, 8}, {17, 0, 3}, {35, 0, 2}});
    std::vector<std::vector<double>> masses, probabilities;
    std::vector<int> isotopeNumbers, atomCounts;
    for (const CompositionEntry& e : c.entries) {
        std::vector<double> m, p;
        long double sum = 0;
        for (int i = 1; i <= pse[e.oz].isotopenzahl; ++i) {
            m.push_back(static_cast<double>(static_cast<long double>(pse[e.oz].isotope[i].masse)));
            p.push_back(static_cast<double>(pse[e.oz].isotope[i].haeufigkeit));
            sum += pse[e.oz].isotope[i].haeufigkeit;
        }
        for (double& x : p) x = static_cast<double>(x / sum);
        masses.push_back(m);
        probabilities.push_back(p);
        isotopeNumbers.push_back(static_cast<int>(m.size()));
        atomCounts.push_back(static_cast<int>(e.count));
    }
    std::vector<const double*> mp, pp;
    for (std::size_t i = 0; i < masses.size(); ++i) {
        mp.push_back(masses[i].data());
        pp.push_back(probabilities[i].data());
    }
    for (double threshold : {1e-3, 1e-6}) {
        SCOPED_TRACE(threshold);
        IsoSpec::FixedEnvelope direct = IsoSpec::FixedEnvelope::FromThreshold(
            IsoSpec::Iso(static_cast<int>(mp.size()), isotopeNumbers.data(), atomCounts.data(),
                         mp.data(), pp.data()),
            threshold, false);
        direct.sort_by_mass();
        FineStructureOptions options;
        options.relativeThreshold = threshold;
        const FineStructureResult r = fineStructure(c, pse, options);
        ASSERT_EQ(r.status, FineStatus::ok);
        ASSERT_EQ(r.structure.peaks().size(), direct.confs_no());
        ASSERT_GT(direct.confs_no(), 1000u);
        double total = 0;
        for (std::size_t i = 0; i < direct.confs_no(); ++i) {
            EXPECT_NEAR(r.structure.peaks()[i].mz, direct.mass(i), 1e-9);
            total += direct.prob(i);
        }
        EXPECT_NEAR(r.structure.coveredProbability(), total, 1e-12);

        // Each line's isotope counts give its mass, whether the lines are read in order (the
        // blocks of counts grow) or from the end backwards and by strides (a block each).
        const std::size_t n = r.structure.peaks().size();
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < n; ++i) order.push_back(i);
        for (std::size_t i = n; i-- > 0;) order.push_back(i);
        for (std::size_t i = 0; i < n; i += 997) order.push_back((i * 7919) % n);
        for (std::size_t i : order) {
            long double mass = 0;
            std::uint32_t atoms = 0;
            for (const IsotopeCount& k : r.structure.isotopeCounts(i)) {
                for (int j = 1; j <= pse[k.oz].isotopenzahl; ++j) {
                    if (pse[k.oz].isotope[j].massenzahl == k.massenzahl)
                        mass += k.count * static_cast<long double>(pse[k.oz].isotope[j].masse);
                }
                atoms += k.count;
            }
            ASSERT_EQ(atoms, 300u + 480 + 80 + 90 + 8 + 3 + 2) << i;
            ASSERT_NEAR(r.structure.peaks()[i].mz, static_cast<double>(mass), 1e-8) << i;
        }
    }
}

// More than 65,535 atoms of an element: the isotope counts are kept in 32 bits.
TEST(FineStructure, CountsBeyondSixteenBits) {
    const PseTabelle pse = testing::fixturePse();
    FineStructureOptions options;
    options.relativeThreshold = 1e-2;
    const FineStructureResult r = fineStructure(comp({{6, 0, 70'000}, {8, 0, 2}}), pse, options);
    ASSERT_EQ(r.status, FineStatus::ok);
    const long double m12 = pse[6].isotope[1].masse, m13 = pse[6].isotope[2].masse;
    const long double m16 = pse[8].isotope[1].masse;
    ASSERT_GT(r.structure.peaks().size(), 20u);
    for (std::size_t i = 0; i < r.structure.peaks().size(); ++i) {
        const std::vector<IsotopeCount> counts = r.structure.isotopeCounts(i);
        ASSERT_EQ(counts.size(), 5u);  // 12C 13C 16O 17O 18O
        EXPECT_EQ(counts[0].count + counts[1].count, 70'000u);
        if (counts[3].count + counts[4].count != 0) continue;
        const std::uint32_t heavy = counts[1].count;
        EXPECT_GT(heavy, 65'535u / 100);  // about 749 of the carbon atoms are 13C
        EXPECT_EQ(r.structure.isotopeText(i), "13C" + std::to_string(heavy));
        EXPECT_NEAR(r.structure.peaks()[i].mz,
                    static_cast<double>((70'000 - heavy) * m12 + heavy * m13 + 2 * m16), 1e-6);
    }
}

}  // namespace
}  // namespace molarix
