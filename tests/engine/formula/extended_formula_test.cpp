#include "engine/formula/extended_formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/formula/abbreviations.h"
#include "engine/formula/ion.h"

namespace molarix {
namespace {

const std::string kSuppliedFile = std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT";

const PseTabelle& supplied() {
    static const PseTabelle pse = [] {
        PseTabelle t;
        pseinit(t);
        pseladen(t, kSuppliedFile, PseZugriff::nurLesen);
        return t;
    }();
    return pse;
}

const Abbreviations& defaults() {
    static const Abbreviations list = Abbreviations::defaults(supplied());
    return list;
}

// "Ca1 O2 H2" for the composition of Ca(OH)2, labels with their mass number ("13C1"),
// counts as the shortest decimal ("O0.5"), the charge at the end ("^+1").
std::string written(const Composition& c) {
    std::string s;
    for (const CompositionEntry& e : c.entries) {
        if (!s.empty()) s += ' ';
        char count[32];
        std::snprintf(count, sizeof count, "%.10Lg", e.count);
        s += entryName(e, supplied()) + count;
    }
    if (c.charge != 0) s += (c.charge > 0 ? "^+" : "^") + std::to_string(c.charge);
    return s;
}

std::string parsed(std::string_view text, ChargeSigns signs = ChargeSigns::trailingAllowed) {
    const ExtendedParse r = parseExtendedFormula(text, supplied(), defaults(), signs);
    if (!r.ok) return "error " + std::to_string(r.error.position) + ": " + r.error.message;
    return written(r.composition);
}

TEST(ExtendedFormula, ReadsWhatChemistsWrite) {
    struct Case {
        const char* text;
        const char* composition;
    };
    const Case cases[] = {
        // the flat language's own texts, summed
        {"C6H12O6", "C6 H12 O6"},
        {"CH3CH2OH", "C2 H6 O1"},
        {"C1.5H4", "C1.5 H4"},
        {"CaSO4.5H2O", "Ca1 S1 O5.5 H2"},  // '.' is the decimal point, never a separator
        {"Cl2", "Cl2"},
        {"C0", "C0"},
        // groups, nested, all three bracket kinds
        {"Ca(OH)2", "Ca1 O2 H2"},
        {"K4[Fe(CN)6]", "K4 Fe1 C6 N6"},
        {"((CH3)3C)2O", "C8 H18 O1"},
        {"{[(H)2]3}4", "H24"},
        {"Al2(SO4)3", "Al2 S3 O12"},
        // hydrates and adducts, with leading multipliers
        {"CuSO4\xB7"
         "5H2O",
         "Cu1 S1 O9 H10"},
        {"Na2CO3*10H2O", "Na2 C1 O13 H20"},
        {"CaSO4\xB7"
         "0.5H2O",
         "Ca1 S1 O4.5 H1"},
        {"K4[Fe(CN)6]\xB7"
         "3H2O",
         "K4 Fe1 C6 N6 H6 O3"},
        {"CuSO4 \xB7 5 H2O", "Cu1 S1 O9 H10"},
        // isotope labels; D and T
        {"[13C]H4", "13C1 H4"},
        {"[2H]2O", "2H2 O1"},
        {"C6[2H]6", "C6 2H6"},
        {"D2O", "2H2 O1"},
        {"CH3[13C]H3", "C1 H6 13C1"},
        {"CHD3", "C1 H1 2H3"},
        // charges at the end
        {"C8H11N4O2^+", "C8 H11 N4 O2^+1"},
        {"Ca^2+", "Ca1^+2"},
        {"[Fe(CN)6]^4-", "Fe1 C6 N6^-4"},
        {"Na+", "Na1^+1"},
        {"SO4--", "S1 O4^-2"},
        {"NH4^++", "N1 H4^+2"},
        // abbreviations, the longest name first: OAc before O, Ph before P
        {"EtOH", "C2 H6 O1"},
        {"tBu", "C4 H9"},
        {"Pd(PPh3)4", "Pd1 P4 C72 H60"},
        {"Pd(OAc)2", "Pd1 C4 H6 O4"},
        {"Co(en)3", "Co1 C6 H24 N6"},
        {"TMSCl", "C3 H9 Si1 Cl1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text), c.composition);
    }
}

TEST(ExtendedFormula, SaysWhatIsWrongAndWhere) {
    struct Case {
        const char* text;
        const char* result;  // "error <position>: <message>"
    };
    const Case cases[] = {
        {"Ca(OH", "error 3: Die Klammer „(“ wird nicht geschlossen"},
        {"CaOH)2", "error 5: Die Klammer „)“ schließt keine offene Klammer"},
        {"K4[Fe(CN)6)", "error 11: Die Klammer „)“ passt nicht zu „[“ an Stelle 3"},
        {"Ca()2", "error 3: Leere Klammer"},
        {"Ca(", "error 3: Die Klammer „(“ wird nicht geschlossen"},
        {"Xy2O", "error 1: Das Symbol „Xy“ steht nicht in der Elementtabelle"},
        {"CH2Ch3", "error 4: Das Symbol „Ch“ steht nicht in der Elementtabelle"},
        {"h2o",
         "error 1: „h“ ist kein Elementsymbol: Elementsymbole beginnen mit einem "
         "Großbuchstaben"},
        {"[14C]O2", "error 1: Das Isotop 14C steht nicht in der Elementtabelle"},
        {"T2O", "error 1: Das Isotop 3H steht nicht in der Elementtabelle"},
        {"[13Xy]", "error 4: Das Symbol „Xy“ steht nicht in der Elementtabelle"},
        {"C[13", "error 4: Nach der Massenzahl fehlt ein Elementsymbol"},
        {"Na+Cl", "error 3: Die Ladung steht am Ende der Formel"},
        {"Fe^3+(CN)6", "error 3: Die Ladung steht am Ende der Formel"},
        {"[Fe(CN)6^4-]", "error 9: Die Ladung steht am Ende der Formel"},
        {"Ca^2", "error 3: Nach „^“ folgt die Ladung: ^+, ^2+, ^-"},
        {"CuSO4\xB7", "error 6: Nach „\xC2\xB7“ fehlt eine Formel"},
        {"C1,5H4", "error 3: Anzahlen mit Punkt statt Komma: C1.5, nicht C1,5"},
        {"C1.5.2", "error 5: Eine Zahl hat höchstens einen Punkt"},
        {"(C99999)99999", "error 9: Die Anzahl ist zu groß"},
        {"", "error 1: Die Formel ist leer"},
        {"H2O!", "error 4: Das Zeichen „!“ gehört zu keinem Elementsymbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsed(c.text), c.result);
    }
    // In a reaction line '+' separates substances: only "^" makes a charge there.
    EXPECT_EQ(parsed("Na+", ChargeSigns::caretOnly),
              "error 3: Das Zeichen „+“ gehört zu keinem Elementsymbol");
    EXPECT_EQ(parsed("Na^+", ChargeSigns::caretOnly), "Na1^+1");
}

// Molar masses summed from the element table, compared with the values a chemist finds in
// the usual tables for the supplied file (three decimals).
TEST(ExtendedFormula, MolarMassesOfReagents) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"Ca(OH)2", 74.092},
        {"CuSO4\xB7"
         "5H2O",
         249.677},
        {"K4[Fe(CN)6]\xB7"
         "3H2O",
         422.391},
        {"Pd(PPh3)4", 1155.587},
        {"Al2(SO4)3\xB7"
         "18H2O",
         666.401},
        {"EtOH", 46.069},
        {"tBu", 57.116},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ExtendedParse r = parseExtendedFormula(c.text, supplied(), defaults());
        ASSERT_TRUE(r.ok) << r.error.message;
        long double mass = 0;
        for (const CompositionEntry& e : r.composition.entries) {
            ASSERT_EQ(e.massenzahl, 0);
            mass += e.count * static_cast<long double>(supplied()[e.oz].atommasse);
        }
        EXPECT_NEAR(static_cast<double>(mass), c.expected, 0.0005);
    }
}

TEST(Abbreviations, ElementsWinAndBadLinesAreNamed) {
    std::vector<std::string> messages;
    const Abbreviations list = Abbreviations::fromText(
        "# Kommentar\n"
        "Ac C2H3O\n"  // actinium
        "Pr C3H7\n"   // praseodymium
        "D C2H5\n"    // deuterium
        "Cy C6H11\n"
        "Cy C6H12\n"    // twice
        "Nap\n"         // no formula
        "Tol C7H7(\n"   // unreadable
        "Ph-X C6H5\n"   // not letters
        "Ox C2O4^2-\n"  // charged
        "\n"
        "Mes C9H11\r\n",
        supplied(), messages);
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].first, "Cy");
    EXPECT_EQ(list.entries()[1].first, "Mes");
    const std::vector<std::string> expected = {
        "Zeile 2: „Ac“ ist das Symbol eines Elements; in Formeln bleibt es das Element",
        "Zeile 3: „Pr“ ist das Symbol eines Elements; in Formeln bleibt es das Element",
        "Zeile 4: „D“ ist das Symbol eines Elements; in Formeln bleibt es das Element",
        "Zeile 6: „Cy“ steht schon weiter oben in der Liste",
        "Zeile 7: Nach dem Namen „Nap“ fehlt die Formel",
        "Zeile 8: Die Formel von „Tol“ ist nicht lesbar (Stelle 5): Die Klammer „(“ wird "
        "nicht geschlossen",
        "Zeile 9: Der Name „Ph-X“ besteht nicht nur aus Buchstaben",
        "Zeile 10: Die Formel von „Ox“ trägt eine Ladung",
    };
    EXPECT_EQ(messages, expected);
    // Ac stays actinium in a formula; Cy is read as the group.
    EXPECT_EQ(written(parseExtendedFormula("Ac", supplied(), list).composition), "Ac1");
    EXPECT_EQ(written(parseExtendedFormula("CyOH", supplied(), list).composition), "C6 H12 O1");
}

TEST(Abbreviations, DefaultFileReadsBackAsTheDefaults) {
    std::vector<std::string> messages;
    const Abbreviations read =
        Abbreviations::fromText(Abbreviations::defaultFileText(), supplied(), messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(read.entries(), defaults().entries());
    EXPECT_EQ(defaults().entries().size(), 22u);
}

std::string ionText(std::string_view text) {
    const IonParse r = parseIon(text, supplied(), defaults());
    if (!r.ok) return "error " + std::to_string(r.error.position) + ": " + r.error.message;
    std::string s = "k" + std::to_string(r.ion.k) + " +[" + written(r.ion.added) + "] -[" +
                    written(r.ion.lost) + "] z" + std::to_string(r.ion.z);
    return s;
}

TEST(Ion, ReadsTheUsualNotation) {
    struct Case {
        const char* text;
        const char* ion;
    };
    const Case cases[] = {
        {"M", "k1 +[] -[] z0"},
        {"M+\xE2\x80\xA2", "k1 +[] -[] z1"},
        {"M\xE2\x88\x92\xE2\x80\xA2", "k1 +[] -[] z-1"},
        {"[M+H]+", "k1 +[H1] -[] z1"},
        {"[M+NH4]+", "k1 +[N1 H4] -[] z1"},
        {"[M+2H]2+", "k1 +[H2] -[] z2"},
        {"[M+3H]3+", "k1 +[H3] -[] z3"},
        {"[M\xE2\x88\x92H]\xE2\x88\x92", "k1 +[] -[H1] z-1"},
        {"[M-H]-", "k1 +[] -[H1] z-1"},
        {"[M+HCOO]\xE2\x88\x92", "k1 +[H1 C1 O2] -[] z-1"},
        {"[2M+Na]+", "k2 +[Na1] -[] z1"},
        {"[M\xE2\x88\x92H2O+H]+", "k1 +[H1] -[H2 O1] z1"},
        {"[M+[13C]H3]+", "k1 +[13C1 H3] -[] z1"},
        {"[M+H", "error 1: Die Klammer „[“ wird nicht geschlossen"},
        {"[M+H]", "error 6: Nach „]“ fehlt die Ladung, etwa [M+H]+"},
        {"[M+Xy]+", "error 4: Das Symbol „Xy“ steht nicht in der Elementtabelle"},
        {"H+", "error 1: Ein Ion wird geschrieben wie M, [M+H]+ oder [2M+Na]+"},
        {"[0M+H]+", "error 2: Ein Ion enthält mindestens ein Molekül"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ionText(c.text), c.ion);
    }
    for (const std::string& common : commonIons()) {
        SCOPED_TRACE(common);
        EXPECT_TRUE(parseIon(common, supplied(), defaults()).ok);
    }
}

TEST(Ion, CompositionAndMassToCharge) {
    const Composition caffeine =
        parseExtendedFormula("C8H10N4O2", supplied(), defaults()).composition;
    const auto ionOf = [&](const Composition& m, std::string_view text) {
        return ionComposition(m, parseIon(text, supplied(), defaults()).ion);
    };
    EXPECT_EQ(written(ionOf(caffeine, "[M+H]+").composition), "C8 H11 N4 O2^+1");
    EXPECT_EQ(written(ionOf(caffeine, "[2M+Na]+").composition), "C16 H20 N8 O4 Na1^+1");
    EXPECT_EQ(written(ionOf(caffeine, "[M\xE2\x88\x92H2O+H]+").composition), "C8 H9 N4 O1^+1");
    // A formula's own charge is the ion's when the ion is M; with an adduct it is refused.
    const Composition charged =
        parseExtendedFormula("C8H11N4O2^+", supplied(), defaults()).composition;
    EXPECT_EQ(written(ionOf(charged, "M").composition), "C8 H11 N4 O2^+1");
    EXPECT_FALSE(ionOf(charged, "[M+H]+").ok);
    const Composition water = parseExtendedFormula("H2O", supplied(), defaults()).composition;
    EXPECT_FALSE(ionOf(water, "[M-CO2+H]+").ok);
    EXPECT_EQ(written(ionOf(water, "[M-H2O+H]+").composition), "H1^+1");
    // A lost count of 0 takes nothing away, also of an element the molecule lacks.
    const Composition oxygen = parseExtendedFormula("O5", supplied(), defaults()).composition;
    EXPECT_EQ(written(ionOf(oxygen, "[M-H0O+J]+").composition), "O4 J1^+1");

    const long double m = 194.0804;
    EXPECT_EQ(massToCharge(m, 0), m);
    EXPECT_EQ(massToCharge(m, 1), m - kElectronMass);
    EXPECT_EQ(massToCharge(m, -1), m + kElectronMass);
    EXPECT_EQ(massToCharge(m, 2), (m - 2 * kElectronMass) / 2);
}

}  // namespace
}  // namespace molarix
