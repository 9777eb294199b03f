#pragma once
// Faults already found and on file, not yet mended: while fuzzing, inputs that reach them
// are passed over, so that the run keeps looking for new ones instead of finding these again
// within seconds. Their reproducers wait in fuzz/pending/<target>/.
//
// Only the fuzzing itself passes them over (scripts/fuzz sets MOLARIX_FUZZ_SKIP_KNOWN);
// the replay of the corpus and the reproducers runs every input. When a fault is mended,
// its test goes from here and its reproducers move to fuzz/regressions/<target>/.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "elements/element_table.h"
#include "isotopes/formula_calculation.h"

namespace molarix::fuzz {

inline bool skippingKnownFaults() {
    static const bool skipping = std::getenv("MOLARIX_FUZZ_SKIP_KNOWN") != nullptr;
    return skipping;
}

// An ordnungszahl beyond the table's 0..120 in a record the formula scanner searches: the
// composition takes it over and every calculation indexes the table with it.
inline bool ordnungszahlBeyondTable(const PseTabelle& pse) {
    for (int z = 1; z <= kLastElement; ++z) {
        if (!PseTabelle::contains(pse[z].ordnungszahl)) return true;
    }
    return false;
}

// More than 50 atoms of an element with three or more isotopes go through the many-atoms
// path of the isotope engine, where
// - a negative abundance corrupts the heap (merged peaks no longer sorted), and
// - isotope masses so far apart that the sums of the atoms span more than 1e17 overflow
//   the 64-bit cell index (an undefined float-to-integer conversion).
inline bool manyAtomsOfDamagedElement(const PseTabelle& pse, std::string_view formula) {
    auto r = std::make_unique<Formelrechnung>(formelrechnen(pse, formula, Musterwahl::keines));
    if (!r->geprueft() || r->rechenfehler) return false;
    for (int k = 1; k <= entryCount(r->formel); ++k) {
        const formelteil& teil = r->formel.formelteile[k];
        const elementdaten& e = pse[teil.oz];
        const int n = std::min<int>(e.isotopenzahl, 10);
        if (teil.oz == 0 || n < 3 || teil.anzahl <= 50) continue;
        long double lightest = e.isotope[1].masse, heaviest = lightest;
        for (int i = 1; i <= n; ++i) {
            if (e.isotope[i].haeufigkeit < 0.0L) return true;
            lightest = std::min(lightest, static_cast<long double>(e.isotope[i].masse));
            heaviest = std::max(heaviest, static_cast<long double>(e.isotope[i].masse));
        }
        if ((heaviest - lightest) * teil.anzahl > 1e17L) return true;
    }
    return false;
}

inline bool knownFault(const PseTabelle& pse, std::string_view formula) {
    if (!skippingKnownFaults()) return false;
    return ordnungszahlBeyondTable(pse) || manyAtomsOfDamagedElement(pse, formula);
}

}  // namespace molarix::fuzz
