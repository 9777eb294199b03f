#include "engine/formula/formula_scanner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fixture_elements.h"

namespace molarix {
namespace {

struct Entry {
    std::string symbol;
    int oz;
    int anzahl;
    long double anzahlreal;
};

FormulaState scan(const std::string& text, const PseTabelle& pse) {
    FormulaState s;
    setFormula(s, text);
    formelleeren(s);
    formelzerlegen(s, pse);
    return s;
}

void expectEmptySlot(const formelteil& t) {
    EXPECT_TRUE(t.symbol.empty());
    EXPECT_EQ(t.oz, 0);
    EXPECT_EQ(t.anzahl, -1);
    EXPECT_EQ(static_cast<long double>(t.anzahlreal), 0.0L);
    EXPECT_EQ(static_cast<long double>(t.anteil), 0.0L);
}

TEST(FormulaScanner, Compositions) {
    const PseTabelle pse = testing::fixturePse();
    struct Case {
        std::string formula;
        std::vector<Entry> entries;
        bool dezimal;
    } cases[] = {
        {"H2O", {{" H", 1, 2, 2.0L}, {" O", 8, 1, 1.0L}}, false},
        // Repeated elements stay entries of their own, in the order of the text.
        {"CH3COOH",
         {{" C", 6, 1, 1},
          {" H", 1, 3, 3},
          {" C", 6, 1, 1},
          {" O", 8, 1, 1},
          {" O", 8, 1, 1},
          {" H", 1, 1, 1}},
         false},
        {"NaCl", {{"Na", 11, 1, 1}, {"Cl", 17, 1, 1}}, false},
        {"C1.5H", {{" C", 6, 1, 1.5L}, {" H", 1, 1, 1}}, true},
        {"C.5", {{" C", 6, 0, 0.5L}}, true},
        {"C2.", {{" C", 6, 2, 2}}, true},
        {"C0", {{" C", 6, 0, 0}}, false},
        // Brackets are "other" characters and end up in the symbol.
        {"Ca(OH)2", {{"Ca", 20, 1, 1}, {" O", 8, 1, 1}, {"H)", 0, 2, 2}}, false},
        {"H 2", {{"H ", 0, 2, 2}}, false},
        // The piece stops at 10 characters: the last two digits are lost.
        {"H12345678901", {{" H", 1, 123456789, 123456789}}, false},
        // A count with a second '.' counts up to it.
        {"C1.2.3", {{" C", 6, 1, 1.2L}}, true},
        {"Xx", {{"Xx", 0, 1, 1}}, false},
        // The first character is dropped when it is not an upper-case letter; an empty first
        // piece ends the composition at once.
        {"2H2O", {}, false},
        {"", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const FormulaState s = scan(c.formula, pse);
        EXPECT_EQ(s.dezimalformel, c.dezimal);
        ASSERT_EQ(entryCount(s), static_cast<int>(c.entries.size()));
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const formelteil& t = s.formelteile[static_cast<int>(i) + 1];
            EXPECT_EQ(t.symbol.str(), c.entries[i].symbol);
            EXPECT_EQ(t.oz, c.entries[i].oz);
            EXPECT_EQ(t.anzahl, c.entries[i].anzahl);
            EXPECT_EQ(static_cast<long double>(t.anzahlreal),
                      static_cast<long double>(Real48(c.entries[i].anzahlreal)));
        }
        expectEmptySlot(s.formelteile[static_cast<int>(c.entries.size()) + 1]);
    }
}

TEST(FormulaScanner, PiecesAreCutAtUpperCaseAndTenCharacters) {
    const PseTabelle pse = testing::fixturePse();
    const FormulaState s = scan("C6H12O6Cl(abcdefghij)Br", pse);
    const std::vector<std::string> pieces = {"C6", "H12", "O6", "Cl(abcdefg", "Br"};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(s.formelstuecke[static_cast<int>(i) + 1].str(), pieces[i]);
    }
    EXPECT_TRUE(s.formelstuecke[6].empty());
}

TEST(FormulaScanner, LeadingCountWithoutSymbol) {
    // '22H': the first piece is the second '2' alone, an entry with an empty symbol and
    // count 2 that every reader stopping at an empty symbol takes for the end; the lookup,
    // which stops at anzahl -1, still reaches ' H' behind it.
    const PseTabelle pse = testing::fixturePse();
    const FormulaState s = scan("22H", pse);
    EXPECT_TRUE(s.formelteile[1].symbol.empty());
    EXPECT_EQ(s.formelteile[1].anzahl, 2);
    EXPECT_EQ(s.formelteile[2].symbol.str(), " H");
    EXPECT_EQ(s.formelteile[2].oz, 1);
    EXPECT_EQ(entryCount(s), 0);

    // Ten digits behind a dropped first character do not fit 32 bits; the count is held
    // at the largest value instead of turning negative.
    const FormulaState big = scan("x9999999999H", pse);
    EXPECT_EQ(big.formelteile[1].anzahl, 2147483647);
    EXPECT_EQ(static_cast<long double>(big.formelteile[1].anzahlreal), 9999999999.0L);
}

TEST(FormulaScanner, SixtyCharactersAtMost) {
    const PseTabelle pse = testing::fixturePse();
    const FormulaState s = scan(std::string(75, 'C'), pse);
    EXPECT_EQ(s.formel.size(), 60u);
    EXPECT_EQ(entryCount(s), 60);
    for (int k = 1; k <= 60; ++k) EXPECT_EQ(s.formelteile[k].oz, 6) << k;
    for (int k = 61; k <= 64; ++k) expectEmptySlot(s.formelteile[k]);
}

TEST(FormulaScanner, LookupComparesLengthAndCharactersAndLastMatchWins) {
    PseTabelle pse = testing::fixturePse();
    // A second record that also says " H": the later one wins, and what is reported is
    // the record's ordnungszahl field, not its index.
    pse[99].symbol.assign(" H");
    pse[99].ordnungszahl = 42;
    // A one-letter symbol stored without its blank is not found.
    pse[98].symbol.assign("K");
    // Records beyond 100 are never searched.
    pse[101].symbol.assign("Qq");
    // Lower and upper case differ; record 0 is never searched either.
    pse[0].symbol.assign("Zz");

    const FormulaState s = scan("H2KQqZz", pse);
    ASSERT_EQ(entryCount(s), 4);
    EXPECT_EQ(s.formelteile[1].oz, 42);
    EXPECT_EQ(s.formelteile[2].oz, 0);
    EXPECT_EQ(s.formelteile[3].oz, 0);
    EXPECT_EQ(s.formelteile[4].oz, 0);
}

TEST(FormulaScannerRegression, OrdnungszahlBeyondTheTableCountsAsNotFound) {
    // A damaged file whose record for H carries 121 or 200 as its ordnungszahl: the scanner
    // copied the value into oz, and the molar mass, the pattern and the generator read the
    // element table at that index, outside its 121 records (a crash at 200, a silent 15.999
    // for H2O at 121). Such a record now counts as an element without data.
    struct Case {
        int ordnungszahl;
        int expectedOz;
    } cases[] = {{120, 120}, {121, 0}, {200, 0}, {255, 0}, {0, 0}, {8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ordnungszahl);
        PseTabelle pse = testing::fixturePse();
        pse[1].ordnungszahl = static_cast<std::uint8_t>(c.ordnungszahl);
        const FormulaState s = scan("H2O", pse);
        ASSERT_EQ(entryCount(s), 2);
        EXPECT_EQ(s.formelteile[1].oz, c.expectedOz);
        EXPECT_EQ(s.formelteile[2].oz, 8);
    }
}

TEST(FormulaScanner, FormelleerenEmptiesEverything) {
    const PseTabelle pse = testing::fixturePse();
    FormulaState s = scan("C6H12O6", pse);
    s.molmasse = 180.0L;
    formelleeren(s);
    EXPECT_EQ(static_cast<long double>(s.molmasse), 0.0L);
    for (int k = 1; k <= 64; ++k) {
        SCOPED_TRACE(k);
        expectEmptySlot(s.formelteile[k]);
        EXPECT_TRUE(s.formelstuecke[k].empty());
    }
    EXPECT_EQ(s.formel, "C6H12O6");  // the text itself stays
}

TEST(FormulaCheck, MarkerLines) {
    struct Case {
        std::string formula;
        int position;
        std::vector<int> carets;
    } cases[] = {
        {"H2O", 0, {}},
        {"H2o", 3, {3}},
        {"HeeHee", 6, {3, 6}},
        {"Heee", 4, {3, 4}},
        {"C.o", 3, {3}},     // '.' is a count character
        {"Ca(OH)2", 0, {}},  // brackets pass
        {"H o", 0, {}},      // after a blank a lower-case letter is accepted
        {"h2o", 0, {}},      // nothing is tested without an upper-case letter first
        {"", 0, {}},
        {std::string(59, 'C') + "2", 0, {}},
        {std::string(58, 'C') + "2o", 60, {60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState s;
        setFormula(s, c.formula);
        const CheckResult r = formelpruefen(s);
        EXPECT_EQ(r.position, c.position);
        EXPECT_EQ(r.ok(), c.position == 0);
        std::string expected(60, ' ');
        for (int p : c.carets) expected[static_cast<std::size_t>(p) - 1] = '^';
        EXPECT_EQ(r.markerLine, expected);
    }
}

// Every formula the scanner cannot read in full gets a reason, and only those: a text is
// read in full when its pieces put together give the text back and every symbol is made of
// letters alone.
TEST(FormulaScanner, UnreadableFormulasAreExplained) {
    const PseTabelle pse = testing::fixturePse();
    const struct Case {
        std::string formula;
        std::string reasonHolds;  // a part of the reason; empty for a formula read in full
    } cases[] = {
        {"H2O", ""},
        {"C1.5H", ""},
        {"NaCl", ""},
        {"H2o", ""},  // the check's caret says it
        {"", ""},
        {"(CH3CO)2O", "Klammern"},
        {"Ca(OH)2", "Klammern"},
        {"CuSO4[H2O]5", "Klammern"},
        {"h2o", "Großbuchstaben"},
        {"2H2O", "Zahl davor"},
        {".5H2O", "Zahl davor"},
        {" H2O", "beginnt mit einem Elementsymbol"},
        {"+H", "beginnt mit einem Elementsymbol"},
        {"C1,5H", "Punkt statt Komma"},
        {"C6H12O6 ", "Leerzeichen"},
        {"C6H5-CH3", "„-“"},
        {"H2O\xb7", "„·“"},  // Latin-1 in, UTF-8 out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::string reason = unreadableReason(c.formula);
        if (c.reasonHolds.empty()) {
            EXPECT_EQ(reason, "");
        } else {
            EXPECT_NE(reason.find(c.reasonHolds), std::string::npos) << reason;
        }
        const FormulaState s = scan(c.formula, pse);
        std::string pieces;
        bool lettersOnly = true;
        for (int k = 1; k <= kCompositionSize && !s.formelstuecke[k].empty(); ++k) {
            pieces += s.formelstuecke[k].str();
            // One-letter symbols are stored with a leading blank (" H").
            std::string symbol = s.formelteile[k].symbol.str();
            if (symbol.size() == 2 && symbol[0] == ' ') symbol.erase(0, 1);
            for (char ch : symbol) {
                if (!std::isalpha(static_cast<unsigned char>(ch))) lettersOnly = false;
            }
        }
        EXPECT_EQ(reason.empty(), pieces == c.formula && lettersOnly);
    }
}

// The flat language keeps 10 characters of a piece and 2 of a symbol; the scanner lists
// what it cut, and whether digits went, for a tool to say it. Nothing else changes.
TEST(FormulaScannerCuts, PiecesAndSymbolsCutShortAreListed) {
    const PseTabelle pse = testing::fixturePse();
    using Kind = Truncation::Kind;
    struct Case {
        const char* formula;
        std::vector<Truncation> cuts;
    } cases[] = {
        {"C6H12O6", {}},
        {"C999999999", {}},  // a piece of 10 characters is whole
        {"C2147483648", {{Kind::stueck, 1, "C2147483648", "C214748364", true}}},
        {"HC00000000001O", {{Kind::stueck, 2, "C00000000001", "C000000000", true}}},
        {"C1.000000000", {{Kind::stueck, 1, "C1.000000000", "C1.0000000", true}}},
        {"Cl(2", {{Kind::symbol, 1, "Cl(", "Cl", false}}},
        {"H)))))))))))2",
         {{Kind::stueck, 1, "H)))))))))))2", "H)))))))))", true},
          {Kind::symbol, 1, "H)))))))))", "H)", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        FormulaState f;
        setFormula(f, c.formula);
        formelleeren(f);
        formelzerlegen(f, pse);
        ASSERT_EQ(f.kuerzungen.size(), c.cuts.size());
        for (std::size_t i = 0; i < c.cuts.size(); ++i) {
            EXPECT_EQ(f.kuerzungen[i].art, c.cuts[i].art);
            EXPECT_EQ(f.kuerzungen[i].teil, c.cuts[i].teil);
            EXPECT_EQ(f.kuerzungen[i].getippt, c.cuts[i].getippt);
            EXPECT_EQ(f.kuerzungen[i].gelesen, c.cuts[i].gelesen);
            EXPECT_EQ(f.kuerzungen[i].anzahl, c.cuts[i].anzahl);
        }
    }
}

TEST(FormulaScannerCuts, SymbolsNotFoundAreListedInFormulaOrder) {
    const PseTabelle pse = testing::fixturePse();
    for (const auto& [formula, expected] :
         {std::pair<const char*, std::vector<std::string>>{"H2O", {}},
          {"XxH2Qq", {"Xx", "Qq"}},
          {"CaCl2", {}},  // calcium is in the table, without isotopes
          {"Ca(OH)2", {"H)"}}}) {
        SCOPED_TRACE(formula);
        FormulaState f;
        setFormula(f, formula);
        formelleeren(f);
        formelzerlegen(f, pse);
        EXPECT_EQ(nichtGefunden(f), expected);
    }
}

}  // namespace
}  // namespace molarix
