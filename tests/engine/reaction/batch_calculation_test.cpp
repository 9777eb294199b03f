#include "engine/reaction/batch_calculation.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

// Molar masses from the fixture's atomic masses (H 1.008, C 12.011, O 15.999), added by hand.
constexpr long double kH2 = 2 * 1.008L;
constexpr long double kO2 = 2 * 15.999L;
constexpr long double kH2O = 2 * 1.008L + 15.999L;
constexpr long double kTolerance = 1e-9L;  // Real48 keeps about twelve digits

class Batch : public ::testing::Test {
  protected:
    void SetUp() override {
        pse = testing::fixturePse();
        state.ausbeute.fill(Real48(1.0L));
    }
    void lines(std::initializer_list<const char*> texts) {
        int j = 1;
        for (const char* t : texts) setZeilentext(state, j++, t);
    }
    void evaluate() { auswerten(state, formula, pse); }
    std::string text(int i) const { return state.ansatz[i].formeltext.str(); }
    long double mass(int i) const { return state.ansatz[i].einwaage; }

    PseTabelle pse;
    FormulaState formula;
    ReactionState state;
};

std::string expectRunError(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.what();
    }
    return "no error";
}

TEST(ZerlegenPieces, BlankAndPlusRules) {
    struct Case {
        const char* line;
        std::vector<std::string> pieces;
    } cases[] = {
        {"2 H2 + O2", {"2 H2", " O2"}},
        {"A + B ", {"A", " B"}},  // the trailing blank is dropped
        {"H2O  ", {"H2O "}},      // only one blank is ever dropped
        {"+H2", {"", "H2"}},      // a "+" at the start gives an empty piece
        {"A++B", {"A", "", "B"}},
        {"A +", {"A", ""}},
        {" +A", {"", "A"}},
        {"A  + B", {"A ", " B"}},
        {" ", {""}},
        {"NaCl", {"NaCl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ReactionState s;
        setZeilentext(s, 1, c.line);
        zerlegen(s);
        for (std::size_t k = 0; k < c.pieces.size(); ++k) {
            const substanz& e = s.ansatz[static_cast<int>(k) + 1];
            EXPECT_EQ(e.formeltext.str(), c.pieces[k]);
            EXPECT_EQ(static_cast<long double>(e.molgewicht), 0.0L);
            EXPECT_EQ(e.zeile, 1);
        }
        // The rest of the table is cleared and marked unused.
        const substanz& next = s.ansatz[static_cast<int>(c.pieces.size()) + 1];
        EXPECT_EQ(static_cast<long double>(next.molgewicht), -1.0L);
        EXPECT_TRUE(next.formeltext.empty());
        EXPECT_EQ(s.ausgelassen, 0);
    }
}

TEST(ZerlegenPieces, LinesKeepTheirNumbersAndEmptyLinesAreSkipped) {
    ReactionState s;
    setZeilentext(s, 1, "H2");
    setZeilentext(s, 3, "O2 + H2O");
    setZeilentext(s, 5, "C");
    zerlegen(s);
    const int zeilen[] = {1, 3, 3, 5};
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.ansatz[i].zeile, zeilen[i - 1]) << i;
    EXPECT_EQ(static_cast<long double>(s.ansatz[5].molgewicht), -1.0L);
}

TEST(ZerlegenPieces, LineTextIsCutTo70Characters) {
    ReactionState s;
    setZeilentext(s, 2, std::string(69, 'C') + "OH");
    EXPECT_EQ(s.zeilentext[2].str(), std::string(69, 'C') + "O");
}

// Regression: five lines can give far more than the table's 64 entries; the pieces beyond
// the 64th are counted and left out instead of being written past the table.
TEST(ZerlegenPieces, MoreThan64PiecesKeepTheFirst64AndCountTheRest) {
    ReactionState s;
    std::string line = "H2";
    for (int k = 1; k < 23; ++k) line += "+H2";  // 23 pieces, 68 characters
    for (int j = 1; j <= 3; ++j) setZeilentext(s, j, line);
    zerlegen(s);
    EXPECT_EQ(s.ausgelassen, 3 * 23 - 64);
    EXPECT_EQ(s.ansatz[64].formeltext.str(), "H2");
    EXPECT_EQ(s.ansatz[64].zeile, 3);
    EXPECT_EQ(ausgelassenMeldung(s),
              "Der Ansatz fasst nur 64 Substanzen; 5 weitere wurden weggelassen.");
    setZeilentext(s, 3, line + "+O");
    zerlegen(s);
    EXPECT_EQ(s.ausgelassen, 6);
    setZeilentext(s, 3, "");
    setZeilentext(s, 4, "H2O");
    zerlegen(s);
    EXPECT_EQ(s.ausgelassen, 0);
    EXPECT_EQ(ausgelassenMeldung(s), "");
}

TEST_F(Batch, AFullTableIsEvaluatedAndScaled) {
    std::string line = "H2";
    for (int k = 1; k < 23; ++k) line += "+H2";
    lines({line.c_str(), line.c_str(), line.c_str()});
    evaluate();
    EXPECT_EQ(substanzzahl(state.ansatz), 64);
    state.ansatz[64].einwaage = 2.016L;
    berechnen(state, 64, 2);
    EXPECT_NEAR(mass(1), kH2, kTolerance);
    EXPECT_NEAR(mass(64), kH2, kTolerance);
    EXPECT_EQ(ausgelassenMeldung(state),
              "Der Ansatz fasst nur 64 Substanzen; 5 weitere wurden weggelassen.");
}

TEST(Koeffizientenwert, NumberOfTheFilteredPrefix) {
    const std::pair<const char*, long double> cases[] = {
        {"2 ", 2},     {"1.5", 1.5L}, {".5", 0.5L}, {"1,5", 1},    {"0,5", 0},
        {"1.5,2", 15}, {"5.", 5},     {"", 0},      {"1.2.3", 12}, {",5", 0},
        {".", 0},      {"(", 0},      {"x3y", 3},   {"12 ", 12},   {"0.25 ", 0.25L},
    };
    for (auto [prefix, value] : cases) {
        SCOPED_TRACE(prefix);
        EXPECT_EQ(koeffizientenwert(prefix), value);
    }
}

// Line texts against the substances they give after an evaluation.
TEST_F(Batch, LineTextsGiveSubstancesFactorsAndMasses) {
    struct Sub {
        const char* formeltext;
        long double ueberschuss, stoech, molgewicht;
    };
    struct Case {
        const char* line;
        int count;  // length of the list (molgewicht > 0)
        std::vector<Sub> entries;
        const char* error = "no error";
    } cases[] = {
        {"2 H2 + O2", 2, {{"H2", 1, 2, kH2}, {"O2", 1, 1, kO2}}},
        {"1.5*2 H2O", 1, {{"H2O", 1.5L, 2, kH2O}}},
        {"1*2*3H", 1, {{"H", 1, 23, 1.008L}}},
        {"1.5,2 O2", 1, {{"O2", 1, 15, kO2}}},
        // A zero factor at the first evaluation's anchor: 0 / 0. The table stays rebuilt.
        {"0,5 H2", 1, {{"H2", 1, 0, kH2}}, msg::kFloatInvalid},
        {"*2 H2", 1, {{"H2", 0, 2, kH2}}, msg::kFloatInvalid},
        // The scanner gets 'H2O ': the symbol 'O ' is not in the table and weighs nothing.
        {"H2O  ", 1, {{"H2O ", 1, 1, kH2}}},
        // An empty first substance ends the list before anything.
        {"+H2", 0, {{"", 1, 1, 0}, {"H2", 1, 1, kH2}}},
        // No capital letter: the whole text is the prefix, the formula is empty.
        {"2h2o", 0, {{"", 1, 22, 0}}},
        // The '(' goes with the prefix; 'H3)2' is the unknown symbol 'H)'.
        {"(CH3)2O", 1, {{"CH3)2O", 1, 1, 12.011L + 15.999L}}},
        // Symbols missing from the table weigh nothing: no substance for the list.
        {"A + B ", 0, {{"A", 1, 1, 0}, {"B", 1, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        state = ReactionState{};
        state.ausbeute.fill(Real48(1.0L));
        lines({c.line});
        EXPECT_EQ(expectRunError([&] { evaluate(); }), c.error);
        EXPECT_EQ(substanzzahl(state.ansatz), c.count);
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            const int i = static_cast<int>(k) + 1;
            const Sub& e = c.entries[k];
            EXPECT_EQ(text(i), e.formeltext) << i;
            EXPECT_EQ(static_cast<long double>(state.ansatz[i].ueberschuss), e.ueberschuss) << i;
            EXPECT_EQ(static_cast<long double>(state.ansatz[i].stoech), e.stoech) << i;
            EXPECT_NEAR(state.ansatz[i].molgewicht, e.molgewicht, kTolerance) << i;
            EXPECT_EQ(state.ansatz[i].zeile, 1) << i;
        }
        // A first evaluation carries nothing over: anchor 1, every mass 0.
        EXPECT_EQ(state.bezug, 1);
        for (std::size_t k = 0; k < c.entries.size(); ++k) {
            EXPECT_EQ(mass(static_cast<int>(k) + 1), 0.0L);
        }
    }
}

TEST_F(Batch, TheSharedFormulaIsLeftWithTheLastSubstance) {
    lines({"2 H2 + O2"});
    evaluate();
    EXPECT_EQ(formula.formel, "O2");
    EXPECT_NEAR(formula.molmasse, kO2, kTolerance);
}

TEST_F(Batch, CumulativeYieldMultipliesTheLinesInOrder) {
    state.ausbeute[2] = 0.9L;
    state.ausbeute[3] = 0.5L;
    state.ausbeute[6] = 0.1L;  // no line 6: never part of a product of lines 1..5
    EXPECT_EQ(static_cast<long double>(kumulierteAusbeute(state, 0)), 1.0L);
    EXPECT_EQ(static_cast<long double>(kumulierteAusbeute(state, 1)), 1.0L);
    EXPECT_NEAR(kumulierteAusbeute(state, 2), 0.9L, 1e-12L);
    EXPECT_NEAR(kumulierteAusbeute(state, 5), 0.45L, 1e-12L);
}

TEST_F(Batch, WorkedExampleFromTheMassOfHydrogen) {
    lines({"2 H2 + O2", "2 H2O"});
    state.ausbeute[2] = 0.9L;
    evaluate();
    ASSERT_EQ(substanzzahl(state.ansatz), 3);
    state.ansatz[1].einwaage = 4.032L;
    berechnen(state, 1, 2);
    // s = 4.032 / 2.016 / 1 / 2 = 1
    EXPECT_NEAR(mass(1), 4.032L, kTolerance);
    EXPECT_NEAR(mass(2), kO2, kTolerance);
    EXPECT_NEAR(mass(3), 1 * kH2O * 2 * 0.9L, kTolerance);
    EXPECT_EQ(formatFixed(mass(2), 8, 3), "  31.998");
    EXPECT_EQ(formatFixed(mass(3), 8, 3), "  32.427");
}

TEST_F(Batch, AnAmountOfSubstanceSetsTheScale) {
    lines({"O2 + 2 H2"});
    evaluate();
    state.sollmenge = 0.5L;
    berechnen(state, 2, 3);
    // s = 0.5 / 1 / 2 = 0.25
    EXPECT_NEAR(mass(2) / state.ansatz[2].molgewicht, 0.5L, kTolerance);
    EXPECT_NEAR(mass(1), 0.25L * kO2, kTolerance);
}

TEST_F(Batch, ZeroYieldIsNotDividedOutAndZeroesItsLines) {
    lines({"H2", "O2", "H2O", "H2"});
    state.ausbeute[3] = 0.0L;
    evaluate();
    state.ansatz[3].einwaage = kH2O;
    berechnen(state, 3, 2);
    EXPECT_NEAR(mass(1), kH2, kTolerance);
    EXPECT_NEAR(mass(2), kO2, kTolerance);
    EXPECT_EQ(mass(3), 0.0L);  // the anchor itself is replaced by 0
    EXPECT_EQ(mass(4), 0.0L);
}

TEST_F(Batch, AnchorOutsideTheListRecalculatesNothing) {
    lines({"H2 + O2"});
    evaluate();
    state.ansatz[1].einwaage = 1.0L;
    state.ansatz[2].einwaage = 7.0L;
    berechnen(state, 3, 0);  // within 1..64, but no substance there
    EXPECT_EQ(mass(1), 1.0L);
    EXPECT_EQ(mass(2), 7.0L);
}

TEST_F(Batch, FailuresStopTheRecalculation) {
    struct Case {
        const char* line;
        std::uint8_t position;
        long double einwaage;
        const char* message;
    } cases[] = {
        {"O2 + H2", 0, 1, msg::kRangeError},
        {"O2 + H2", 65, 1, msg::kRangeError},
        {"O2 + 0 H2", 2, 1, msg::kFloatZeroDivide},
        {"O2 + 0 H2", 2, 0, msg::kFloatInvalid},  // 0 / 0
        {"O2 + *2 H2", 2, 3, msg::kFloatZeroDivide},
        {"O2 + 2* H2", 2, 3, msg::kFloatZeroDivide},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        state = ReactionState{};
        state.ausbeute.fill(Real48(1.0L));
        lines({c.line});
        evaluate();
        state.ansatz[1].einwaage = 5.0L;
        state.ansatz[2].einwaage = c.einwaage;
        EXPECT_EQ(expectRunError([&] { berechnen(state, c.position, 2); }), c.message);
        EXPECT_EQ(mass(1), 5.0L);  // nothing recalculated
    }
}

TEST_F(Batch, ZeroFactorAnchoredElsewhereGetsMassZero) {
    lines({"O2 + 0,5 H2"});
    evaluate();
    state.ansatz[1].einwaage = kO2;
    berechnen(state, 1, 2);
    EXPECT_NEAR(mass(1), kO2, kTolerance);
    EXPECT_EQ(mass(2), 0.0L);
}

TEST_F(Batch, ValuesBeyondReal48Overflow) {
    // A coefficient of 40 digits cannot be stored.
    lines({("1" + std::string(39, '0') + " H2").c_str()});
    EXPECT_EQ(expectRunError([&] { evaluate(); }), msg::kFloatOverflow);
    // A mass beyond the range stops the recalculation with the same error.
    state = ReactionState{};
    state.ausbeute.fill(Real48(1.0L));
    lines({"O2 + 1000000000000000000000000000000 H2"});
    evaluate();
    state.ansatz[1].einwaage = 1e37L;
    EXPECT_EQ(expectRunError([&] { berechnen(state, 1, 2); }), msg::kFloatOverflow);
}

// The error of a value beyond Real48 at a substance says whose value it was, for a tool to
// name it; its message stays the one the program shows.
TEST_F(Batch, AnOverflowAtASubstanceSaysWhich) {
    struct Case {
        const char* line;
        int position;
        const char* wert;
    } cases[] = {
        {"O2 + 1000000000000000000000000000000000000000 H2", 2, "Koeffizient"},
        {"O2 + 2*1000000000000000000000000000000000000000 H2", 2, "Koeffizient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        state = ReactionState{};
        lines({c.line});
        try {
            evaluate();
            ADD_FAILURE() << "no error";
        } catch (const SubstanceError& e) {
            EXPECT_STREQ(e.what(), msg::kFloatOverflow);
            EXPECT_EQ(e.position, c.position);
            EXPECT_STREQ(e.wert, c.wert);
        }
    }
    // A mass to weigh in: the first substance whose mass leaves the range.
    state = ReactionState{};
    lines({"H2 + O2 + 1000 H2O"});
    evaluate();
    try {
        EXPECT_TRUE(werteintragen(state, 1, kEinwaage, 1e36L));
        ADD_FAILURE() << "no error";
    } catch (const SubstanceError& e) {
        EXPECT_STREQ(e.what(), msg::kFloatOverflow);
        EXPECT_EQ(e.position, 3);
        EXPECT_STREQ(e.wert, "Einwaage");
    }
}

// A piece longer than a formula holds is cut to 60 characters, as the program always did,
// and listed with its position, so that a tool can say it.
TEST(ZerlegenPieces, PiecesBeyondSixtyCharactersAreCutAndListed) {
    ReactionState s;
    const std::string longPiece = std::string(62, 'C') + "H4";  // 64 characters
    setZeilentext(s, 1, "O2 + " + longPiece);
    setZeilentext(s, 2, std::string(60, 'C'));
    zerlegen(s);
    // The blank behind the "+" stays with the piece, where the coefficient prefix takes it.
    EXPECT_EQ(s.ansatz[2].formeltext.str(), (" " + longPiece).substr(0, 60));
    ASSERT_EQ(s.gekuerzt.size(), 1u);
    EXPECT_EQ(s.gekuerzt[0], std::make_pair(2, " " + longPiece));
    setZeilentext(s, 1, "O2");
    zerlegen(s);
    EXPECT_TRUE(s.gekuerzt.empty());
}

// The planner grid's texts, which the planner window and the command line both show: the
// headings, then per substance its formula and numbers as 8:3; the volume from the
// concentration before the density, none without either.
TEST_F(Batch, PlannerTextsAreTheGridsCells) {
    lines({"2 H2 + O2", "2 H2O"});
    evaluate();
    werteintragen(state, 1, kEinwaage, 4.032L);
    state.ansatz[1].dichte = 0.5L;
    state.ansatz[1].konzentration = 2.0L;  // wins over the density
    state.ansatz[2].dichte = 1.14L;
    const PlannerGrid grid = plannerTexts(state);
    ASSERT_EQ(grid.columns.size(), 4u);
    const std::array<std::string, PlannerGrid::kRows> headings = {"",
                                                                  "Molmasse",
                                                                  "\xDC"
                                                                  "berschu\xDF",
                                                                  "St\xF6"
                                                                  "ch.",
                                                                  "Einwaage",
                                                                  "Molmenge",
                                                                  "Dichte",
                                                                  "Konz.[M/l]",
                                                                  "Volumen"};
    EXPECT_EQ(grid.columns[0], headings);
    EXPECT_EQ(grid.cell(1, kFormel), "H2");
    EXPECT_EQ(grid.cell(1, kMolmasse), "   2.016");
    EXPECT_EQ(grid.cell(1, kStoech), "   2.000");
    EXPECT_EQ(grid.cell(1, kEinwaage), "   4.032");
    EXPECT_EQ(grid.cell(1, kMolmenge), "   2.000");
    EXPECT_EQ(grid.cell(1, kDichte), "   0.500");
    EXPECT_EQ(grid.cell(1, kKonz), "   2.000");
    EXPECT_EQ(grid.cell(1, kVolumen), "   1.000");  // 2 mol at 2 mol/l (not 4.032 g / 0.5)
    EXPECT_EQ(grid.cell(2, kDichte), "   1.140");
    EXPECT_EQ(grid.cell(2, kKonz), "");
    EXPECT_EQ(grid.cell(2, kVolumen), formatFixed(31.998L / 1.14L, 8, 3));
    EXPECT_EQ(grid.cell(3, kDichte), "");
    EXPECT_EQ(grid.cell(3, kVolumen), "");
    EXPECT_EQ(molmenge(state.ansatz[3]),
              static_cast<long double>(state.ansatz[3].einwaage) / state.ansatz[3].molgewicht);
    EXPECT_FALSE(volumen(state.ansatz[3]).has_value());
    // No substance: the headings alone.
    EXPECT_EQ(plannerTexts(ReactionState{}).columns.size(), 1u);
}

TEST_F(Batch, UnchangedSubstancesAreCarriedOver) {
    lines({"2 H2 + O2"});
    evaluate();
    state.ansatz[1].einwaage = 4.032L;
    state.ansatz[2].dichte = 1.14L;
    state.ansatz[2].konzentration = 0.5L;
    berechnen(state, 1, 2);

    // Only line 2 changes: the educts keep what was entered, the anchor is the last of them.
    setZeilentext(state, 2, "2 H2O");
    evaluate();
    EXPECT_EQ(state.bezug, 2);
    EXPECT_NEAR(mass(1), 4.032L, kTolerance);
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].dichte), Real48(1.14L));
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].konzentration), 0.5L);
    EXPECT_NEAR(mass(3), 2 * kH2O, kTolerance);

    // A changed coefficient drops that substance's values; the others scale it again.
    setZeilentext(state, 1, "3 H2 + O2");
    evaluate();
    EXPECT_EQ(state.bezug, 3);
    EXPECT_NEAR(mass(1), 3 * kH2, kTolerance);
    EXPECT_NEAR(mass(2), kO2, kTolerance);
    EXPECT_EQ(static_cast<long double>(state.ansatz[1].dichte), 0.0L);

    // The same formula on another line is another substance.
    lines({"3 H2", "O2", "2 H2O"});
    evaluate();
    EXPECT_EQ(state.bezug, 1);
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].konzentration), 0.0L);
}

// A value typed into the planner grid: stored in its quantity and the batch rescaled from
// that substance; a text that did not convert stores nothing, but a density still clears the
// concentration (and a concentration the density).
TEST_F(Batch, TypedValuesStoreAndRescale) {
    lines({"2 H2 + O2"});
    evaluate();
    EXPECT_TRUE(werteintragen(state, 1, kEinwaage, 4.032L));
    EXPECT_NEAR(mass(1), 4.032L, kTolerance);
    EXPECT_NEAR(mass(2), 2 * 15.999L, 1e-2L);  // one O2 per two H2

    state.ansatz[2].konzentration = 2.0L;
    EXPECT_FALSE(werteintragen(state, 2, kDichte, std::nullopt));
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].konzentration), 0.0L);
    EXPECT_NEAR(mass(1), 4.032L, kTolerance);  // nothing rescaled

    EXPECT_TRUE(werteintragen(state, 2, kKonz, 0.5L));
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].dichte), 0.0L);
    EXPECT_EQ(static_cast<long double>(state.ansatz[2].konzentration), 0.5L);
    EXPECT_FALSE(werteintragen(state, 1, kVolumen, 1.0L));  // no typed values there
}

}  // namespace
}  // namespace molarix
