// The monoisotopic mass: each atom with the exact mass of its element's most abundant
// isotope, checked against sums of the fixture's own isotope values.

#include "engine/formula/monoisotopic_mass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixture_elements.h"

namespace molarix {
namespace {

// The mass of the fixture's most abundant isotope of symbol (as stored), picked here from
// the typed-in values.
long double mainIsotopeMass(const std::string& symbol) {
    for (const auto& e : testing::fixtureElements()) {
        if (symbol != e.symbol) continue;
        long double best = -1, mass = 0;
        for (const auto& i : e.isotope) {
            if (i.haeufigkeit > best) best = i.haeufigkeit, mass = i.masse;
        }
        return mass;
    }
    return 0;
}

TEST(MonoisotopicMass, SumsTheMainIsotopesAsTheMolarMassSumsAtomicMasses) {
    struct Case {
        const char* formula;
        std::vector<std::pair<const char*, long double>> atoms;  // symbol as stored, count
    } cases[] = {
        {"H2O", {{" H", 2}, {" O", 1}}},
        {"C6H12O6", {{" C", 6}, {" H", 12}, {" O", 6}}},
        // Bromine's 79 is the more abundant isotope (50.69 %), chlorine's 35.
        {"CH2BrCl", {{" C", 1}, {" H", 2}, {"Br", 1}, {"Cl", 1}}},
        // A repeated element is an entry of its own; fractional counts count as typed.
        {"CH3COOH", {{" C", 1}, {" H", 3}, {" C", 1}, {" O", 1}, {" O", 1}, {" H", 1}}},
        {"C1.5H4", {{" C", 1.5L}, {" H", 4}}},
        {"NaF", {{"Na", 1}, {" F", 1}}},
    };
    const PseTabelle pse = testing::fixturePse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState f;
        setFormula(f, c.formula);
        formelleeren(f);
        formelzerlegen(f, pse);
        const Monoisotopisch m = monoisotopischemasse(f, pse);
        Real48 expected;
        for (const auto& [symbol, count] : c.atoms) {
            expected = static_cast<long double>(expected) +
                       count * static_cast<long double>(Real48(mainIsotopeMass(symbol)));
        }
        ASSERT_TRUE(m.masse.has_value());
        EXPECT_EQ(m.masse->toDouble(), expected.toDouble());
        EXPECT_TRUE(m.fehlende.empty());
    }
    // The textbook value of water, as a sanity check of the picking.
    FormulaState water;
    setFormula(water, "H2O");
    formelleeren(water);
    formelzerlegen(water, pse);
    EXPECT_NEAR(static_cast<long double>(*monoisotopischemasse(water, pse).masse), 18.0105647L,
                1e-7L);
}

TEST(MonoisotopicMass, AnElementWithoutIsotopeDataGivesNone) {
    const PseTabelle pse = testing::fixturePse();
    // Calcium has its atomic mass but no isotopes; "Xx" is not in the table at all. Every
    // such entry is named, in formula order.
    const struct {
        const char* formula;
        std::vector<std::string> missing;
    } cases[] = {
        {"CaCl2", {"Ca"}},
        {"H2Xx", {"Xx"}},
        {"XxCa", {"Xx", "Ca"}},
        {"CaH2XxO", {"Ca", "Xx"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState f;
        setFormula(f, c.formula);
        formelleeren(f);
        formelzerlegen(f, pse);
        const Monoisotopisch m = monoisotopischemasse(f, pse);
        EXPECT_FALSE(m.masse.has_value());
        EXPECT_EQ(m.fehlende, c.missing);
    }
}

}  // namespace
}  // namespace molarix
