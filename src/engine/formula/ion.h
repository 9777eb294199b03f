#pragma once
// An ion of a molecule M: k·M, plus the atoms an adduct adds, minus the atoms it loses,
// with charge z. Its m/z is (k·M + added − lost − z·mₑ)/|z|; for z = 0 (the ion "M") the
// neutral mass. Written as the mass spectrometrist writes it: "M", "M+•", "[M+H]+",
// "[M+2H]2+", "[M−H]−", "[2M+Na]+", "[M−H2O+H]+", "[M+HCOO]−" ('−' U+2212 and '-' alike,
// '•' marks a radical ion and changes nothing but the text).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"

namespace molarix {

inline constexpr long double kElectronMass = 0.000548579909L;  // u (CODATA 2018)

struct Ion {
    std::string text;   // as typed, UTF-8
    int k = 1;          // molecules in the ion
    Composition added;  // atoms the adduct brings, summed
    Composition lost;   // atoms it takes away, summed
    int z = 0;          // charge; 0 for "M"
};

struct IonParse {
    bool ok = false;
    Ion ion;
    FormulaError error;  // position within the ion text
};

// Reads an ion text (UTF-8). The added and lost parts are formulas of the extended
// language (abbreviations included).
IonParse parseIon(std::string_view text, const PseTabelle& pse, const Abbreviations& abbreviations);

// The ions the high-resolution page offers, in the order it lists them.
const std::vector<std::string>& commonIons();

// The composition of the ion of m: k·m + added − lost, charge ion.z (or m's own charge when
// the ion is "M" and m carries one). Fails with a message when lost takes more atoms of an
// element than k·m has.
struct IonComposition {
    bool ok = false;
    Composition composition;
    std::string message;
};
IonComposition ionComposition(const Composition& m, const Ion& ion);

// m/z of an ion whose atoms weigh neutralMass (sum of atom masses, no electron correction)
// with charge z: (neutralMass − z·mₑ)/|z|; neutralMass itself for z = 0.
long double massToCharge(long double neutralMass, int z);

}  // namespace molarix
