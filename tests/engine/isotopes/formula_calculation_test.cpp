#include "engine/isotopes/formula_calculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture_elements.h"

namespace molarix {
namespace {

// What a caller is told for each kind of formula: whether it passed the check, why there
// is no pattern, which symbols lack data, and the molar mass summed here from the table.
TEST(Formelrechnung, OutcomeForEachKindOfFormula) {
    const PseTabelle pse = testing::fixturePse();
    struct Case {
        const char* text;
        Musterwahl wahl;
        bool geprueft;
        OhneMuster ohneMuster;
        int peaks;  // -1: not checked
        std::vector<std::string> fehlende;
        long double molmasse;
    };
    const Case cases[] = {
        {"H2O", Musterwahl::ganzzahlig, true, OhneMuster::nein, 3, {}, 2 * 1.008L + 15.999L},
        {"H2O", Musterwahl::keines, true, OhneMuster::nichtVerlangt, 0, {}, 2 * 1.008L + 15.999L},
        {"C1.5", Musterwahl::ganzzahlig, true, OhneMuster::dezimalformel, 0, {}, 1.5L * 12.011L},
        {"C1.5", Musterwahl::immer, true, OhneMuster::nein, -1, {}, 1.5L * 12.011L},
        {"H2o", Musterwahl::immer, false, OhneMuster::formelfehler, 0, {}, 0},
        {"CaCl2", Musterwahl::ganzzahlig, true, OhneMuster::nein, 0, {"Ca"}, 40.078L + 2 * 35.45L},
        {"XxH", Musterwahl::immer, true, OhneMuster::nein, 0, {"Xx"}, 1.008L},
    };
    Formelrechnung reused;  // one result for every line, as a batch uses it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Formelrechnung fresh = formelrechnen(pse, c.text, c.wahl);
        formelrechnen(reused, pse, c.text, c.wahl);
        for (const Formelrechnung* r : {&fresh, static_cast<const Formelrechnung*>(&reused)}) {
            EXPECT_EQ(r->geprueft(), c.geprueft);
            EXPECT_EQ(r->ohneMuster, c.ohneMuster);
            EXPECT_EQ(r->fehlende, c.fehlende);
            EXPECT_FALSE(r->rechenfehler);
            EXPECT_FALSE(r->musterfehler);
            EXPECT_NEAR(static_cast<double>(r->formel.molmasse), static_cast<double>(c.molmasse),
                        1e-9);
            if (c.peaks >= 0) {
                EXPECT_EQ(peakCount(r->peaktabelle), c.peaks);
            }
        }
    }
}

TEST(Formelrechnung, RejectedFormulaCarriesItsMarkerLineAndNoComposition) {
    const PseTabelle pse = testing::fixturePse();
    const Formelrechnung r = formelrechnen(pse, "NaCl2oH", Musterwahl::immer);
    EXPECT_FALSE(r.geprueft());
    EXPECT_EQ(r.pruefung.position, 6);
    EXPECT_EQ(r.pruefung.markerLine, std::string(5, ' ') + '^' + std::string(54, ' '));
    EXPECT_EQ(r.formel.formel, "NaCl2oH");
    EXPECT_TRUE(r.formel.formelteile[1].symbol.empty());
    EXPECT_EQ(peakCount(r.peaktabelle), 0);
}

TEST(Formelrechnung, FractionsAddUpAndFormulaIsCutToTheField) {
    const PseTabelle pse = testing::fixturePse();
    const std::string longText = std::string(70, 'C');
    const Formelrechnung r = formelrechnen(pse, longText, Musterwahl::keines);
    EXPECT_EQ(r.formel.formel.size(), 60u);
    const Formelrechnung w = formelrechnen(pse, "C6H12O6", Musterwahl::keines);
    long double sum = 0;
    for (int k = 1; k <= 3; ++k) sum += static_cast<long double>(w.formel.formelteile[k].anteil);
    EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-11);
    EXPECT_NEAR(static_cast<double>(w.formel.formelteile[1].anteil),
                static_cast<double>(6 * 12.011L / (6 * 12.011L + 12 * 1.008L + 6 * 15.999L)),
                1e-11);
}

// A pattern that does not fit the peak table is handed back, not thrown, and the result
// keeps no pattern; the next formula in the same result calculates normally.
TEST(Formelrechnung, PatternErrorIsHandedBack) {
    const PseTabelle pse = testing::fixturePse();
    Formelrechnung r;
    formelrechnen(r, pse, "C99999999", Musterwahl::immer);
    ASSERT_TRUE(r.musterfehler);
    EXPECT_EQ(*r.musterfehler, kTooManyPeaks);
    EXPECT_EQ(peakCount(r.peaktabelle), 0);
    formelrechnen(r, pse, "Cl2", Musterwahl::immer);
    EXPECT_FALSE(r.musterfehler);
    EXPECT_EQ(peakCount(r.peaktabelle), 3);
}

}  // namespace
}  // namespace molarix
