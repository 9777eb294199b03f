// The reaction batch in the extended formula language: '+' separates substances but not the
// sign of a charge, the coefficient stands before the first letter or bracket, and each
// substance weighs what its summed composition weighs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "engine/formula/ion.h"
#include "engine/reaction/batch_calculation.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

// The fixture's atomic masses (H 1.008, C 12.011, N 14.007, O 15.999, S 32.06, Ca 40.078,
// Na 22.990, Cl 35.45), added by hand.
constexpr long double kCaOH2 = 40.078L + 2 * (15.999L + 1.008L);
constexpr long double kNaHSO4H2O = 22.990L + 1.008L + 32.06L + 4 * 15.999L + 2 * 1.008L + 15.999L;
constexpr long double kTolerance = 1e-9L;

class ExtendedBatch : public ::testing::Test {
  protected:
    void SetUp() override { state.ausbeute.fill(Real48(1.0L)); }
    void lines(std::initializer_list<const char*> texts) {
        int j = 1;
        for (const char* t : texts) setZeilentext(state, j++, t);
    }
    void evaluate() { auswerten(state, formula, pse, sprache); }

    PseTabelle pse = testing::fixturePse();
    Abbreviations abkuerzungen = Abbreviations::defaults(pse);
    FormulaLanguage sprache{&abkuerzungen};
    FormulaState formula;
    ReactionState state;
};

TEST_F(ExtendedBatch, SubstancesCoefficientsAndMolarMasses) {
    lines({"2 Ca(OH)2 + NaHSO4\xB7H2O + 1.5*3 [13C]H4", "Cl^- + Na^+ + 2 MeOH"});
    evaluate();
    struct Expected {
        const char* formeltext;
        long double stoech, ueberschuss, molgewicht;
        int zeile;
    };
    const long double m13C = 13.0033548378L;  // the fixture's isotope
    const Expected expected[] = {
        {"Ca(OH)2", 2, 1, kCaOH2, 1},
        {"NaHSO4\xB7H2O", 1, 1, kNaHSO4H2O, 1},
        {"[13C]H4", 3, 1.5L, m13C + 4 * 1.008L, 1},
        {"Cl^-", 1, 1, 35.45L + kElectronMass, 2},
        {"Na^+", 1, 1, 22.990L - kElectronMass, 2},
        {"MeOH", 2, 1, 12.011L + 4 * 1.008L + 15.999L, 2},
    };
    ASSERT_EQ(substanzzahl(state.ansatz), 6);
    for (int i = 1; i <= 6; ++i) {
        const Expected& e = expected[i - 1];
        SCOPED_TRACE(e.formeltext);
        const substanz& s = state.ansatz[i];
        EXPECT_EQ(s.formeltext.str(), e.formeltext);
        EXPECT_EQ(static_cast<long double>(s.stoech), e.stoech);
        EXPECT_EQ(static_cast<long double>(s.ueberschuss), e.ueberschuss);
        EXPECT_NEAR(static_cast<long double>(s.molgewicht), e.molgewicht, kTolerance);
        EXPECT_EQ(s.zeile, e.zeile);
    }
    // The amounts follow from the extended molar masses: 1 g of Ca(OH)2 for 2 parts.
    ASSERT_TRUE(werteintragen(state, 1, kEinwaage, 1.0L));
    EXPECT_NEAR(static_cast<long double>(state.ansatz[2].einwaage), 1.0L / kCaOH2 / 2 * kNaHSO4H2O,
                kTolerance);
}

// The flat language keeps its own reading of the same line: a bracket is no group there.
TEST_F(ExtendedBatch, TheFlatLanguageReadsTheLineAsBefore) {
    lines({"2 Ca(OH)2 + Na^+"});
    auswerten(state, formula, pse);
    ASSERT_GE(substanzzahl(state.ansatz), 1);
    EXPECT_NE(static_cast<long double>(state.ansatz[1].molgewicht), kCaOH2);
    // "Na^" and an empty piece: the flat '+' always separates.
    EXPECT_EQ(state.ansatz[2].formeltext.str(), "Na^");
}

TEST_F(ExtendedBatch, ATextThatIsNoFormulaNamesTheSubstance) {
    lines({"H2O + 2 Ca(OH"});
    try {
        evaluate();
        FAIL() << "no error";
    } catch (const SubstanceError& e) {
        EXPECT_EQ(e.position, 2);
        EXPECT_STREQ(e.wert, "Formel");
        const std::string m = e.what();
        EXPECT_NE(m.find("Ca(OH"), std::string::npos) << m;
        EXPECT_NE(m.find("Stelle"), std::string::npos) << m;
    }
}

// An empty piece ends the list without an error, as in the flat language.
TEST_F(ExtendedBatch, AnEmptyPieceEndsTheList) {
    lines({"2 H2O + ", "Ca(OH)2"});
    evaluate();
    EXPECT_EQ(substanzzahl(state.ansatz), 1);
    EXPECT_EQ(state.ansatz[2].molgewicht, 0.0L);
    EXPECT_NEAR(static_cast<long double>(state.ansatz[3].molgewicht), kCaOH2, kTolerance);
}

}  // namespace
}  // namespace molarix
