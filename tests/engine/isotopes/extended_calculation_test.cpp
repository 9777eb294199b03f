// The one formula calculation in the extended formula language: the summed composition
// reaches the molar mass, the analysis, the monoisotopic mass and the pattern, labelled
// isotopes count with their own mass, and a charged formula gives the ion's masses.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/number_text.h"
#include "engine/formula/ion.h"
#include "engine/isotopes/formula_calculation.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

const PseTabelle& supplied() {
    static const auto pse = [] {
        auto p = std::make_unique<PseTabelle>();
        pseinit(*p);
        pseladen(*p, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT", PseZugriff::nurLesen);
        return p;
    }();
    return *pse;
}

long double isotopeMass(const PseTabelle& pse, int oz, int massenzahl) {
    for (int i = 1; i <= pse[oz].isotopenzahl; ++i) {
        if (pse[oz].isotope[i].massenzahl == massenzahl) return pse[oz].isotope[i].masse;
    }
    ADD_FAILURE() << "no isotope " << massenzahl << " of " << oz;
    return 0;
}

// The exact mass of the element's most abundant isotope, looked up here.
long double mainIsotopeMass(const PseTabelle& pse, int oz) {
    const elementdaten& e = pse[oz];
    int best = 1;
    for (int i = 2; i <= e.isotopenzahl; ++i) {
        if (e.isotope[i].haeufigkeit > e.isotope[best].haeufigkeit) best = i;
    }
    return e.isotope[best].masse;
}

struct Atoms {
    int oz;
    int massenzahl;  // 0: the element's atomic mass
    long double count;
};

long double molarMass(const PseTabelle& pse, const std::vector<Atoms>& atoms) {
    long double m = 0;
    for (const Atoms& a : atoms) {
        m += a.count * (a.massenzahl ? isotopeMass(pse, a.oz, a.massenzahl)
                                     : static_cast<long double>(pse[a.oz].atommasse));
    }
    return m;
}

long double monoMass(const PseTabelle& pse, const std::vector<Atoms>& atoms) {
    long double m = 0;
    for (const Atoms& a : atoms) {
        m += a.count *
             (a.massenzahl ? isotopeMass(pse, a.oz, a.massenzahl) : mainIsotopeMass(pse, a.oz));
    }
    return m;
}

class Extended : public ::testing::Test {
  protected:
    Abbreviations abkuerzungen = Abbreviations::defaults(supplied());
    FormulaLanguage sprache{&abkuerzungen};
};

// Molar and monoisotopic masses of formulas as chemists write them, summed here from the
// element table; the three-decimal molar masses are those peer calculators give for the
// same formulas (and D2O, [13C]H4 and the caffeine cation the exact masses they list).
TEST_F(Extended, MassesOfTheSummedComposition) {
    const PseTabelle& pse = supplied();
    struct Case {
        const char* text;
        std::vector<Atoms> atoms;
        int charge;
        const char* molmasse;  // 3 decimals; nullptr: not checked
        const char* mono;      // 6 decimals, m/z for an ion; nullptr: not checked
    };
    const Case cases[] = {
        {"Ca(OH)2", {{20, 0, 1}, {8, 0, 2}, {1, 0, 2}}, 0, "74.092", nullptr},
        {"CuSO4\xB7"
         "5H2O",
         {{29, 0, 1}, {16, 0, 1}, {8, 0, 9}, {1, 0, 10}},
         0,
         "249.677",
         nullptr},
        {"K4[Fe(CN)6]\xB7"
         "3H2O",
         {{19, 0, 4}, {26, 0, 1}, {6, 0, 6}, {7, 0, 6}, {1, 0, 6}, {8, 0, 3}},
         0,
         "422.391",
         nullptr},
        {"Pd(PPh3)4", {{46, 0, 1}, {15, 0, 4}, {6, 0, 72}, {1, 0, 60}}, 0, "1155.587", nullptr},
        {"Al2(SO4)3\xB7"
         "18H2O",
         {{13, 0, 2}, {16, 0, 3}, {8, 0, 30}, {1, 0, 36}},
         0,
         "666.401",
         nullptr},
        {"EtOH", {{6, 0, 2}, {1, 0, 6}, {8, 0, 1}}, 0, "46.069", nullptr},
        {"tBu", {{6, 0, 4}, {1, 0, 9}}, 0, "57.116", nullptr},
        {"D2O", {{1, 2, 2}, {8, 0, 1}}, 0, nullptr, "20.023118"},
        {"[13C]H4", {{6, 13, 1}, {1, 0, 4}}, 0, nullptr, "17.034655"},
        {"C8H10N4O2^+", {{6, 0, 8}, {1, 0, 10}, {7, 0, 4}, {8, 0, 2}}, 1, nullptr, "194.079827"},
        {"Na2CO3*10H2O", {{11, 0, 2}, {6, 0, 1}, {8, 0, 13}, {1, 0, 20}}, 0, nullptr, nullptr},
        {"CaSO4\xB7"
         "0.5H2O",
         {{20, 0, 1}, {16, 0, 1}, {8, 0, 4.5L}, {1, 0, 1}},
         0,
         nullptr,
         nullptr},
        {"SO4--", {{16, 0, 1}, {8, 0, 4}}, -2, nullptr, nullptr},
        {"[Fe(CN)6]^4-", {{26, 0, 1}, {6, 0, 6}, {7, 0, 6}}, -4, nullptr, nullptr},
    };
    Formelrechnung reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formelrechnen(reused, pse, c.text, Musterwahl::keines, sprache);
        const Formelrechnung& r = reused;
        ASSERT_TRUE(r.geprueft()) << (r.sprachfehler ? r.sprachfehler->message : "");
        ASSERT_FALSE(r.rechenfehler) << *r.rechenfehler;
        EXPECT_TRUE(r.erweitert);
        EXPECT_EQ(r.ladung(), c.charge);
        ASSERT_EQ(r.zusammensetzung.entries.size(), c.atoms.size());
        for (std::size_t i = 0; i < c.atoms.size(); ++i) {
            EXPECT_EQ(r.zusammensetzung.entries[i].oz, c.atoms[i].oz) << i;
            EXPECT_EQ(r.zusammensetzung.entries[i].massenzahl, c.atoms[i].massenzahl) << i;
            EXPECT_EQ(r.zusammensetzung.entries[i].count, c.atoms[i].count) << i;
        }
        // The ion weighs z electrons less; the analysis shares are those of its atoms.
        const long double neutral = molarMass(pse, c.atoms);
        const long double molmasse = neutral - c.charge * kElectronMass;
        EXPECT_NEAR(static_cast<long double>(r.formel.molmasse), molmasse, 1e-9L);
        long double anteile = 0;
        for (int k = 1; k <= entryCount(r.formel); ++k) anteile += r.formel.formelteile[k].anteil;
        EXPECT_NEAR(anteile, 1.0L, 1e-9L);
        if (c.molmasse) {
            EXPECT_EQ(formatFixed(r.formel.molmasse, 0, 3), c.molmasse);
        }

        const Monoisotopisch mono = monoisotopischemasse(r, pse);
        ASSERT_TRUE(mono.masse);
        const long double z = c.charge == 0 ? 1 : std::abs(c.charge);
        EXPECT_NEAR(static_cast<long double>(*mono.masse),
                    (monoMass(pse, c.atoms) - c.charge * kElectronMass) / z, 1e-9L);
        if (c.mono) {
            EXPECT_EQ(formatFixed(*mono.masse, 0, 6), c.mono);
        }
    }
}

// Every text the flat language reads gives the flat calculation, field by field, also
// into a result that held an extended one before.
TEST_F(Extended, FlatLanguageIsTheFlatCalculation) {
    const PseTabelle pse = testing::fixturePse();
    Formelrechnung reused;
    for (const char* text : {"H2O", "C1.5H4", "H2o", "XxH", "Ca(OH)2", "", "CH3COOH", "NaCl"}) {
        SCOPED_TRACE(text);
        const Formelrechnung flat = formelrechnen(pse, text, Musterwahl::ganzzahlig);
        formelrechnen(reused, pse, "[13C]H4^+", Musterwahl::ganzzahlig, sprache);
        formelrechnen(reused, pse, text, Musterwahl::ganzzahlig, FormulaLanguage{});
        EXPECT_FALSE(reused.erweitert);
        EXPECT_FALSE(reused.sprachfehler);
        EXPECT_TRUE(reused.zusammensetzung.entries.empty());
        EXPECT_TRUE(reused.spaltennamen.empty());
        EXPECT_FALSE(reused.markierteElemente);
        EXPECT_EQ(reused.pruefung.position, flat.pruefung.position);
        EXPECT_EQ(reused.pruefung.markerLine, flat.pruefung.markerLine);
        EXPECT_EQ(reused.formel.molmasse, flat.formel.molmasse);
        EXPECT_EQ(reused.formel.dezimalformel, flat.formel.dezimalformel);
        for (int k = 1; k <= kCompositionSize; ++k) {
            EXPECT_EQ(reused.formel.formelteile[k].symbol, flat.formel.formelteile[k].symbol);
            EXPECT_EQ(reused.formel.formelteile[k].oz, flat.formel.formelteile[k].oz);
            EXPECT_EQ(reused.formel.formelteile[k].anzahl, flat.formel.formelteile[k].anzahl);
            EXPECT_EQ(reused.formel.formelteile[k].anteil, flat.formel.formelteile[k].anteil);
        }
        EXPECT_EQ(reused.ohneMuster, flat.ohneMuster);
        EXPECT_EQ(reused.fehlende, flat.fehlende);
        for (int i = 1; i <= kPeakTableSize; ++i) {
            EXPECT_EQ(reused.peaktabelle[i].masse, flat.peaktabelle[i].masse);
            EXPECT_EQ(reused.peaktabelle[i].haeufigkeit, flat.peaktabelle[i].haeufigkeit);
        }
        EXPECT_EQ(analysisTexts(reused).cells, analysisTexts(flat.formel).cells);
        // And back: an extended formula after the flat one leaves none of its entries.
        formelrechnen(reused, pse, "NaCl", Musterwahl::ganzzahlig, sprache);
        EXPECT_EQ(entryCount(reused.formel), 2);
        EXPECT_EQ(reused.formel.formelteile[3].anzahl, -1);
    }
}

// The pattern of a formula with a labelled atom is the pattern of the rest, each peak
// heavier by the isotope's mass; of an ion, the neutral pattern at (m - z·mₑ)/|z|.
TEST_F(Extended, PatternsOfLabelsAndIons) {
    const PseTabelle& pse = supplied();
    struct Case {
        const char* text;
        const char* reference;  // flat formula of the rest
        long double shift;      // added to the reference's masses before the charge
        int charge;
    };
    const Case cases[] = {
        {"[13C]H4", "H4", isotopeMass(pse, 6, 13), 0},
        {"C6[2H]6", "C6", 6 * isotopeMass(pse, 1, 2), 0},
        {"Br2[13C]", "Br2", isotopeMass(pse, 6, 13), 0},
        {"C8H10N4O2^+", "C8H10N4O2", 0, 1},
        {"SO4^2-", "SO4", 0, -2},
        {"C6H5Br^3+", "C6H5Br", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Formelrechnung r = formelrechnen(pse, c.text, Musterwahl::ganzzahlig, sprache);
        const Formelrechnung ref = formelrechnen(pse, c.reference, Musterwahl::ganzzahlig);
        ASSERT_TRUE(r.hatMuster());
        ASSERT_TRUE(r.fehlende.empty());
        ASSERT_GT(peakCount(ref.peaktabelle), 1);
        ASSERT_EQ(peakCount(r.peaktabelle), peakCount(ref.peaktabelle));
        const long double z = c.charge == 0 ? 1 : std::abs(c.charge);
        for (int i = 1; i <= peakCount(ref.peaktabelle); ++i) {
            const long double m = (static_cast<long double>(ref.peaktabelle[i].masse) + c.shift -
                                   c.charge * kElectronMass) /
                                  z;
            EXPECT_NEAR(static_cast<long double>(r.peaktabelle[i].masse), m, 1e-6L) << i;
            EXPECT_NEAR(r.peaktabelle[i].haeufigkeit, ref.peaktabelle[i].haeufigkeit, 1e-6L) << i;
        }
    }
}

// A text that is no formula is marked where its error lies, as the flat check marks a
// misplaced lower-case letter, and leaves no composition.
TEST_F(Extended, LanguageErrorsAreMarkedWhereTheyLie) {
    const PseTabelle& pse = supplied();
    struct Case {
        const char* text;
        std::size_t from, to;  // the mark lies within these positions (1-based)
        const char* inMessage;
    };
    const Case cases[] = {
        {"Ca(OH2", 3, 7, nullptr},
        {"CaOH)2", 5, 5, nullptr},
        {"C6H6()", 5, 7, nullptr},
        {"CH3Xx", 4, 5, "Xx"},
        {"[16N]H3", 1, 5, "16"},
        {"(C999999999)9", 13, 13, nullptr},  // the summed count does not fit 32 bits
    };
    Formelrechnung r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        formelrechnen(r, pse, c.text, Musterwahl::ganzzahlig, sprache);
        ASSERT_FALSE(r.geprueft());
        ASSERT_TRUE(r.sprachfehler);
        EXPECT_FALSE(r.sprachfehler->message.empty());
        const std::size_t p = r.sprachfehler->position;
        EXPECT_GE(p, c.from);
        EXPECT_LE(p, c.to);
        EXPECT_EQ(r.pruefung.position, static_cast<std::int32_t>(p));
        ASSERT_GE(r.pruefung.markerLine.size(), p);
        EXPECT_EQ(r.pruefung.markerLine[p - 1], '^');
        EXPECT_EQ(std::count(r.pruefung.markerLine.begin(), r.pruefung.markerLine.end(), '^'), 1);
        if (c.inMessage) {
            EXPECT_NE(r.sprachfehler->message.find(c.inMessage), std::string::npos)
                << r.sprachfehler->message;
        }
        EXPECT_EQ(entryCount(r.formel), 0);
        EXPECT_EQ(r.ohneMuster, OhneMuster::formelfehler);
        EXPECT_EQ(peakCount(r.peaktabelle), 0);
    }
}

// The analysis grid has one column per element and labelled isotope in order of first
// appearance, counts summed.
TEST_F(Extended, AnalysisColumnsAreTheSummedEntries) {
    const PseTabelle& pse = supplied();
    const Formelrechnung r = formelrechnen(pse, "CH3[13C]H2OH", Musterwahl::keines, sprache);
    ASSERT_TRUE(r.geprueft());
    EXPECT_EQ(r.spaltennamen, (std::vector<std::string>{"C", "H", "13C", "O"}));
    const AnalysisGrid grid = analysisTexts(r);
    ASSERT_EQ(grid.columnCount, 4);
    const char* names[] = {"   C", "   H", "  13C", "   O"};
    const char* counts[] = {"    1       ", "    6       ", "    1       ", "    1       "};
    for (int col = 0; col < 4; ++col) {
        EXPECT_EQ(grid.cell(col, 1), names[col]);
        EXPECT_EQ(grid.cell(col, 2), counts[col]);
    }
    EXPECT_EQ(grid.cell(1, 0), formatFixed(r.formel.molmasse, 7, 3));
}

}  // namespace
}  // namespace molarix
