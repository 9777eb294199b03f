// The one formula calculation on element files that a damaged disk, a hand edit or another
// tool could leave: each is loaded, checked and asked for one formula, and each answer is a
// clear one (a pattern, the symbols without data, or an error message) without a crash.

#include "engine/isotopes/formula_calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

const std::string kData = MOLARIX_TEST_DATA;

// The pattern's peaks, each checked to lie inside the table and in ascending mass.
std::vector<peak> peaksOf(const Formelrechnung& r) {
    std::vector<peak> out;
    const int n = peakCount(r.peaktabelle);
    for (int i = 1; i <= n; ++i) out.push_back(r.peaktabelle[i]);
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_LT(static_cast<long double>(out[i - 1].masse),
                  static_cast<long double>(out[i].masse))
            << "peak " << i + 1;
    }
    long double largest = 0;
    for (const peak& p : out) largest = std::max(largest, p.haeufigkeit);
    if (!out.empty()) {
        EXPECT_NEAR(largest, 100.0L, 1e-6L);
    }
    return out;
}

TEST(DamagedElementFiles, LoadCheckAndOneFormulaEach) {
    struct Case {
        const char* file;
        // The check's result, or the message it raises.
        int pruefen;
        const char* pruefenFehler;
        const char* formula;
        std::vector<std::string> fehlende;
        std::optional<std::string> musterfehler;
        // Further checks of the result; the peaks come in ascending order in any case.
        std::function<void(const Formelrechnung&)> more;
    } cases[] = {
        // Record 1 (H) carries ordnungszahl 200: molmasse H read the table at 200 and
        // crashed. H is now an element without data.
        {"ordnungszahl-200.dat",
         0,
         nullptr,
         "H",
         {" H"},
         std::nullopt,
         [](const Formelrechnung& r) {
             EXPECT_EQ(r.formel.formelteile[1].oz, 0);
             EXPECT_EQ(static_cast<long double>(r.formel.molmasse), 0.0L);  // record 0's mass
             EXPECT_TRUE(peaksOf(r).empty());
         }},
        // 121 gave H2O the mass of its oxygen alone without a word; now the pattern names H.
        {"ordnungszahl-121.dat",
         0,
         nullptr,
         "H2O",
         {" H"},
         std::nullopt,
         [](const Formelrechnung& r) {
             EXPECT_EQ(r.formel.formelteile[1].oz, 0);
             EXPECT_EQ(r.formel.formelteile[2].oz, 8);
             EXPECT_TRUE(peaksOf(r).empty());  // the first entry has no data
         }},
        // F with abundances -0.9, 1.0, 0.5 and 0.4 passes the check; F51 corrupted the heap.
        {"negative-abundance.dat",
         0,
         nullptr,
         "F51",
         {},
         std::nullopt,
         [](const Formelrechnung& r) {
             const auto peaks = peaksOf(r);
             EXPECT_FALSE(peaks.empty());
             EXPECT_LE(peaks.size(), static_cast<std::size_t>(kPeakTableSize));
         }},
        // Record 1's symbol is " \xC4" (Latin-1): H is not found.
        {"latin1-symbol.dat",
         0,
         nullptr,
         "H2O",
         {" H"},
         std::nullopt,
         [](const Formelrechnung& r) { EXPECT_TRUE(peaksOf(r).empty()); }},
        // Ten isotopes at 1, 10, ... 10^9: F6F6 took 90 s.
        {"masses-powers-of-ten.dat",
         0,
         nullptr,
         "F6F6",
         {},
         std::string(kTooMuchWork),
         [](const Formelrechnung& r) { EXPECT_TRUE(peaksOf(r).empty()); }},
        // Isotopes at 1, 2 and 10^18 (abundances 0.5, 0.25, 0.25): F51 met an undefined
        // float-to-integer cast and gave one bogus peak at 1.27e19. The peaks lie at
        // multiples of the heavy mass, and their shares follow the binomial distribution of
        // the number of heavy atoms among 51 with a chance of 1/4 each.
        {"masses-1e18-apart.dat",
         0,
         nullptr,
         "F51",
         {},
         std::nullopt,
         [](const Formelrechnung& r) {
             const auto peaks = peaksOf(r);
             ASSERT_FALSE(peaks.empty());
             const long double heavy = static_cast<long double>(Real48(1.0e18L));
             std::vector<long double> share(52, 0.0L), binomial(52, 0.0L);
             long double total = 0, binomialTotal = 0;
             for (const peak& p : peaks) {
                 const long double atoms = static_cast<long double>(p.masse) / heavy;
                 EXPECT_NEAR(atoms, std::round(atoms), 1e-9L);
                 share[static_cast<std::size_t>(std::lround(atoms))] += p.haeufigkeit;
                 total += p.haeufigkeit;
             }
             for (int c = 0; c <= 51; ++c) {
                 if (share[static_cast<std::size_t>(c)] == 0) continue;
                 binomial[static_cast<std::size_t>(c)] =
                     std::exp(std::lgamma(52.0L) - std::lgamma(c + 1.0L) - std::lgamma(52.0L - c) +
                              c * std::log(0.25L) + (51 - c) * std::log(0.75L));
                 binomialTotal += binomial[static_cast<std::size_t>(c)];
             }
             EXPECT_GE(binomialTotal, 0.99L);  // the counts shown hold nearly all of it
             for (int c = 0; c <= 51; ++c) {
                 const auto i = static_cast<std::size_t>(c);
                 EXPECT_NEAR(share[i] / total, binomial[i] / binomialTotal, 1e-3L) << c;
             }
         }},
        // H's abundances add up beyond the Real48 range: the check names H, the pattern
        // overflows.
        {"abundance-sum-overflows.dat",
         0,
         "Überlauf bei Gleitkomma-Operation: Summe der Häufigkeiten von Element 1 (H)",
         "H2O",
         {},
         std::string(msg::kFloatOverflow),
         [](const Formelrechnung& r) { EXPECT_TRUE(peaksOf(r).empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto pse = std::make_unique<PseTabelle>();
        pseinit(*pse);
        ASSERT_NO_THROW(pseladen(*pse, kData + "/" + c.file));
        if (c.pruefenFehler != nullptr) {
            try {
                psepruefen(*pse);
                ADD_FAILURE() << "no error from the check";
            } catch (const RunError& e) {
                EXPECT_STREQ(e.what(), c.pruefenFehler);
            }
        } else {
            EXPECT_EQ(psepruefen(*pse), c.pruefen);
        }
        const Formelrechnung r = formelrechnen(*pse, c.formula, Musterwahl::ganzzahlig);
        EXPECT_TRUE(r.geprueft());
        EXPECT_FALSE(r.rechenfehler.has_value());
        EXPECT_EQ(r.fehlende, c.fehlende);
        EXPECT_EQ(r.musterfehler, c.musterfehler);
        EXPECT_FALSE(r.musterhinweis.has_value());
        c.more(r);
    }
}

TEST(FormulaCalculation, APatternThatTheThresholdEmptiesSaysSo) {
    // A billion boron atoms spread their probability so thin that no peak reaches 0.0001:
    // the pattern is empty, and the result says why, where before it showed nothing.
    PseTabelle pse = testing::fixturePse();
    putElement(pse, testing::FixtureElement{
                        5, " B", 10.81L, {{10, 10.0129370L, 0.199L}, {11, 11.0093054L, 0.801L}}});
    struct Case {
        const char* formula;
        bool empty;
    } cases[] = {
        {"B999999999", true},
        {"H2B999999999", true},  // the entries before it do not make a
                                 // pattern of their own
        {"B999999999Xx", true},
        {"B9999", false},
        {"C6H12O6", false},
    };
    auto r = std::make_unique<Formelrechnung>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        formelrechnen(*r, pse, c.formula, Musterwahl::ganzzahlig);  // one result reused
        EXPECT_FALSE(r->musterfehler.has_value());
        EXPECT_EQ(peakCount(r->peaktabelle) == 0, c.empty);
        EXPECT_EQ(r->musterhinweis,
                  c.empty ? std::optional<std::string>(kBelowThreshold) : std::nullopt);
    }
}

}  // namespace
}  // namespace molarix
