// The calculation behind the high-resolution page: the ion's formula in Hill order, what
// formula and ion give or why they give nothing, and the pattern, reused for a new
// resolution.

#include "engine/hires/ion_calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/elements/main_isotope.h"
#include "engine/formula/hill_formula.h"
#include "engine/formula/ion.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

PseTabelle table() {
    return testing::fixturePse();
}

Composition parsed(const std::string& text, const PseTabelle& pse) {
    const ExtendedParse p = parseExtendedFormula(text, pse, Abbreviations::defaults(pse));
    EXPECT_TRUE(p.ok) << text;
    return p.composition;
}

TEST(IonCalculation, HillOrder) {
    const PseTabelle pse = table();
    const struct {
        const char* formula;
        const char* hill;
    } cases[] = {
        {"ClCH2CH2Cl", "C2H4Cl2"},  // carbon, hydrogen, then the rest
        {"NaCl", "ClNa"},           // without carbon all alphabetical
        {"CaCl2\xB7"
         "2H2O",
         "CaCl2H4O2"},  // hydrogen too, without carbon
        {"CaCl2\xB7"
         "0.5H2O",
         "CaCl2HO0.5"},
        {"[13C]H4", "[13C]H4"},  // a label in brackets, counted as carbon
        {"C5[13C]H6", "C5[13C]H6"},
        {"C6[2H]6", "C6[2H]6"},
        {"CO3^2-", "CO3^2-"},
        {"C8H11N4O2^+", "C8H11N4O2^+"},
        {"NH4+", "H4N^+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hillFormula(parsed(c.formula, pse), pse), c.hill) << c.formula;
    }
}

TEST(IonCalculation, WhatFormulaAndIonGiveOrWhyNot) {
    const PseTabelle pse = table();
    const Abbreviations abbreviations = Abbreviations::defaults(pse);
    auto mass = [&](int z) { return static_cast<long double>(hauptisotop(pse[z])->masse); };
    const IonSetup ok = ionSetup("CH2Br2", "[M+Na]+", pse, abbreviations);
    ASSERT_TRUE(ok.ok());
    const long double neutral = mass(6) + 2 * mass(1) + 2 * mass(35) + mass(11);
    EXPECT_NEAR(static_cast<double>(ok.monoisotopicMz),
                static_cast<double>(neutral - kElectronMass), 1e-9);
    const long double average = static_cast<long double>(pse[6].atommasse) +
                                2 * static_cast<long double>(pse[1].atommasse) +
                                2 * static_cast<long double>(pse[35].atommasse) +
                                static_cast<long double>(pse[11].atommasse);
    EXPECT_NEAR(static_cast<double>(ok.averageMz), static_cast<double>(average - kElectronMass),
                1e-9);
    EXPECT_EQ(ok.nominalMass, 12 + 2 + 2 * 79 + 23);
    EXPECT_EQ(ok.hill, "CH2Br2Na^+");

    const struct {
        const char* formula;
        const char* ion;
        IonSetupFault fault;
    } faults[] = {
        {"  ", "M", IonSetupFault::emptyFormula},
        {"C8H10(N4O2", "M", IonSetupFault::formula},
        {"C8H10N4O2", "[M+H", IonSetupFault::ion},
        {"C8H11N4O2^+", "[M+H]+", IonSetupFault::composition},  // a charge, and another ion
        {"CH4", "[M-H2O+H]+", IonSetupFault::composition},      // loses oxygen it lacks
        {"Ca", "M", IonSetupFault::massData},                   // calcium without isotopes
    };
    for (const auto& f : faults) {
        const IonSetup s = ionSetup(f.formula, f.ion, pse, abbreviations);
        EXPECT_EQ(s.fault, f.fault) << f.formula << " " << f.ion;
        EXPECT_EQ(s.message.empty(), f.fault == IonSetupFault::emptyFormula) << f.formula;
    }
}

TEST(IonCalculation, PatternMostAbundantAndReusedForANewResolution) {
    const PseTabelle pse = table();
    const IonSetup s = ionSetup("CH2Br2", "M", pse, Abbreviations::defaults(pse));
    ASSERT_TRUE(s.ok());
    IonPatternRequest request;
    request.ion = s.ion;
    const IonPatternResult first = ionPattern(request, pse);
    ASSERT_EQ(first.status, FineStatus::ok);
    ASSERT_TRUE(first.mostAbundantMz);
    // 79Br81Br outweighs 79Br2 and 81Br2: 2·p79·p81 > p79², p81².
    long double m81 = 0;
    for (int j = 1; j <= pse[35].isotopenzahl; ++j) {
        if (pse[35].isotope[j].massenzahl == 81)
            m81 = static_cast<long double>(pse[35].isotope[j].masse);
    }
    const long double m79 = static_cast<long double>(hauptisotop(pse[35])->masse);
    EXPECT_NEAR(*first.mostAbundantMz, static_cast<double>(s.monoisotopicMz + (m81 - m79)), 1e-6);

    // A resolution too coarse to separate anything but the nominal masses, on the same
    // lines: nothing enumerated again, fewer centroids.
    request.reuse = first.fine;
    request.resolution.resolvingPower = 100;
    const IonPatternResult second = ionPattern(request, pse);
    EXPECT_EQ(second.fine, first.fine);
    EXPECT_LT(second.centroids.size(), first.centroids.size());
    EXPECT_TRUE(second.match.rows.empty());  // no observed peaks, no matches
}

}  // namespace
}  // namespace molarix
