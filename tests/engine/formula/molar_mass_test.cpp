#include "engine/formula/molar_mass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fixture_elements.h"

namespace molarix {
namespace {

FormulaState scanned(const std::string& text, const PseTabelle& pse) {
    FormulaState s;
    setFormula(s, text);
    formelleeren(s);
    formelzerlegen(s, pse);
    molmasseberechnen(s, pse);
    return s;
}

long double atomicMass(const std::string& symbol) {
    for (const auto& e : testing::fixtureElements()) {
        if (symbol == e.symbol) return e.atommasse;
    }
    return 0.0L;
}

TEST(MolarMass, SumsOfTableMasses) {
    const PseTabelle pse = testing::fixturePse();
    // {formula, (symbol, count) pairs, text of the molar mass}; the expected mass is summed
    // here from the typed-in atomic masses.
    struct Case {
        std::string formula;
        std::vector<std::pair<std::string, long double>> atoms;
        std::string text;
    } cases[] = {
        {"H2O", {{" H", 2}, {" O", 1}}, " 18.015"},
        {"CH3COOH", {{" C", 2}, {" H", 4}, {" O", 2}}, " 60.052"},
        {"C60", {{" C", 60}}, "720.660"},
        {"NaCl", {{"Na", 1}, {"Cl", 1}}, " 58.440"},
        {"C6H12O6", {{" C", 6}, {" H", 12}, {" O", 6}}, "180.156"},
        {"C2934H4615N781O897S39",
         {{" C", 2934}, {" H", 4615}, {" N", 781}, {" O", 897}, {" S", 39}},
         "66433.104"},
        {"C1.25H4", {{" C", 1.25L}, {" H", 4}}, " 19.046"},
        // 'H)' is not found and counts with record 0, whose mass is 0.
        {"Ca(OH)2", {{"Ca", 1}, {" O", 1}}, " 56.077"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        long double expected = 0;
        for (const auto& [symbol, count] : c.atoms) expected += count * atomicMass(symbol);
        const FormulaState s = scanned(c.formula, pse);
        EXPECT_NEAR(static_cast<long double>(s.molmasse), expected, expected * 1e-11L);
        const AnalysisGrid g = analysisTexts(s);
        EXPECT_EQ(g.cell(1, 0), c.text);
    }
}

TEST(MolarMass, RoundedToReal48AfterEveryAddition) {
    // A sum that a single rounding at the end would give differently: 1 + 2^-41 added
    // 2^10 times stays 1 when every partial sum is rounded to 40 bits.
    PseTabelle pse = testing::fixturePse();
    pse[1].atommasse = 1.0L;
    pse[2].symbol.assign("He");
    pse[2].atommasse = 0x1p-41L * 1.5L;  // less than half a unit in the last place of 1
    std::string formula = "H";
    while (formula.size() + 2 <= 60) formula += "He";
    const FormulaState s = scanned(formula, pse);
    EXPECT_EQ(static_cast<long double>(s.molmasse), 1.0L);
}

TEST(MolarMass, EmptyAndUnknownGiveZero) {
    PseTabelle pse = testing::fixturePse();
    for (const char* f : {"", "Xx", "2H2O"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(static_cast<long double>(scanned(f, pse).molmasse), 0.0L);
    }
    // Record 0 with a mass: an unknown symbol then counts with it.
    pse[0].atommasse = 3.5L;
    EXPECT_EQ(static_cast<long double>(scanned("Xx2", pse).molmasse), 7.0L);
}

TEST(ElementalAnalysis, FractionsPerEntry) {
    const PseTabelle pse = testing::fixturePse();
    FormulaState s = scanned("CH3COOH", pse);
    anteileberechnen(s, pse);
    const long double m = 2 * 12.011L + 4 * 1.008L + 2 * 15.999L;
    const long double expected[] = {12.011L / m, 3 * 1.008L / m, 12.011L / m,
                                    15.999L / m, 15.999L / m,    1.008L / m};
    long double total = 0;
    for (int k = 1; k <= 6; ++k) {
        EXPECT_NEAR(static_cast<long double>(s.formelteile[k].anteil), expected[k - 1], 1e-11L);
        total += s.formelteile[k].anteil;
    }
    EXPECT_NEAR(total, 1.0L, 1e-11L);

    // Below a molar mass of 1.0 the fractions stay as they are.
    FormulaState light = scanned("Xx", pse);
    light.formelteile[1].anteil = 0.25L;
    anteileberechnen(light, pse);
    EXPECT_EQ(static_cast<long double>(light.formelteile[1].anteil), 0.25L);
}

TEST(ElementalAnalysis, GridTexts) {
    const PseTabelle pse = testing::fixturePse();
    using Rows = std::vector<std::vector<std::string>>;  // rows 0..3, each a list of columns
    struct Case {
        std::string formula;
        int columns;
        Rows rows;
    } cases[] = {
        {"H2O",
         2,
         {{"Molmasse", " 18.015"},
          {"   H", "   O"},
          {"    2       ", "    1       "},
          {"  11.191 ", "  88.809 "}}},
        {"CH3COOH",
         6,
         {{"Molmasse", " 60.052", "", "", "", ""},
          {"   C", "   H", "   C", "   O", "   O", "   H"},
          {"    1       ", "    3       ", "    1       ", "    1       ", "    1       ",
           "    1       "},
          {"  20.001 ", "   5.036 ", "  20.001 ", "  26.642 ", "  26.642 ", "   1.679 "}}},
        {"C60",
         2,
         {{"Molmasse", "720.660"}, {"   C", ""}, {"    60      ", ""}, {" 100.000 ", ""}}},
        // Fractional counts with two decimals; a five-character count has one trailing
        // blank less.
        {"C1.25H",
         2,
         {{"Molmasse", " 16.022"},
          {"   C", "   H"},
          {"    1.25    ", "    1.00    "},
          {"  93.709 ", "   6.291 "}}},
        {"C12.25",
         2,
         {{"Molmasse", "147.135"}, {"   C", ""}, {"    12.25   ", ""}, {" 100.000 ", ""}}},
        {"NaCl",
         2,
         {{"Molmasse", " 58.440"},
          {"  Na", "  Cl"},
          {"    1       ", "    1       "},
          {"  39.339 ", "  60.661 "}}},
        {"Xx", 1, {{""}, {"  Xx"}, {"    1       "}, {"   0.000 "}}},
        {"", 1, {{""}, {""}, {""}, {""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState s = scanned(c.formula, pse);
        anteileberechnen(s, pse);
        const AnalysisGrid g = analysisTexts(s);
        EXPECT_EQ(g.columnCount, c.columns);
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < c.columns; ++col) {
                EXPECT_EQ(g.cell(col, row),
                          c.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)])
                    << "column " << col << " row " << row;
            }
        }
    }
}

TEST(ElementalAnalysis, PercentagesMatchIndependentShares) {
    // The percentage row against shares worked out here from the typed-in masses.
    const PseTabelle pse = testing::fixturePse();
    FormulaState s = scanned("C6H12O6NaCl", pse);
    anteileberechnen(s, pse);
    const AnalysisGrid g = analysisTexts(s);
    const long double m = 6 * 12.011L + 12 * 1.008L + 6 * 15.999L + 22.990L + 35.45L;
    const long double masses[] = {6 * 12.011L, 12 * 1.008L, 6 * 15.999L, 22.990L, 35.45L};
    for (int col = 0; col < 5; ++col) {
        const long double percent = 100 * masses[col] / m;
        char buf[32];
        std::snprintf(buf, sizeof buf, " %7.3Lf ", percent);
        EXPECT_EQ(g.cell(col, 3), buf) << col;
    }
}

TEST(ElementalAnalysis, MoreEntriesThanColumnsWithoutMass) {
    // Two unknown symbols: no molar mass, one column shown, but both entries are written.
    const PseTabelle pse = testing::fixturePse();
    FormulaState s = scanned("XxQq3", pse);
    anteileberechnen(s, pse);
    const AnalysisGrid g = analysisTexts(s);
    EXPECT_EQ(g.columnCount, 1);
    EXPECT_EQ(g.cell(0, 0), "");
    EXPECT_EQ(g.cell(1, 0), "");
    EXPECT_EQ(g.cell(1, 1), "  Qq");
    EXPECT_EQ(g.cell(1, 2), "    3       ");
}

}  // namespace
}  // namespace molarix
