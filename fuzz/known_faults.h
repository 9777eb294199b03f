#pragma once
// Faults already found and on file, not yet mended: while fuzzing, inputs that reach them
// are passed over, so that the run keeps looking for new ones instead of finding these again
// and again. Their reproducers wait in fuzz/pending/<target>/.
//
// Only the fuzzing itself passes them over (scripts/fuzz sets MOLARIX_FUZZ_SKIP_KNOWN);
// the replay of the corpus and the reproducers runs every input. When a fault is mended,
// its test goes from here and its reproducers move to fuzz/regressions/<target>/.

#include <algorithm>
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

// An entry of the formula that the isotope engine cannot yet take:
// - More than 1754 atoms of an element with two or more isotopes. Beyond the factorials'
//   range the two-isotope path hands thousands of peaks to the combination, whose tree
//   then degenerates into a chain, and the many-atoms path squares distributions of
//   thousands of peaks: seconds to minutes (Cl999999Br999999, O42345678). Slow patterns of
//   smaller counts cannot be told from the input; scripts/fuzz keeps them apart.
// - More than 50 atoms of an element with three or more isotopes take the many-atoms path,
//   where a negative abundance corrupts the heap (merged peaks no longer sorted), and
//   isotope masses so far apart that the atoms' sums span more than 1e17 overflow the
//   64-bit cell index (an undefined float-to-integer conversion).
inline bool entryBeyondEngine(const elementdaten& e, int anzahl) {
    const int n = std::min<int>(e.isotopenzahl, 10);
    if (n >= 2 && anzahl > 1754) return true;
    if (n < 3 || anzahl <= 50) return false;
    long double lightest = e.isotope[1].masse, heaviest = lightest;
    for (int i = 1; i <= n; ++i) {
        if (e.isotope[i].haeufigkeit < 0.0L) return true;
        lightest = std::min(lightest, static_cast<long double>(e.isotope[i].masse));
        heaviest = std::max(heaviest, static_cast<long double>(e.isotope[i].masse));
    }
    return (heaviest - lightest) * anzahl > 1e17L;
}

inline bool knownFault(const PseTabelle& pse, std::string_view formula) {
    if (!skippingKnownFaults()) return false;
    if (ordnungszahlBeyondTable(pse)) return true;
    auto r = std::make_unique<Formelrechnung>(formelrechnen(pse, formula, Musterwahl::keines));
    if (!r->geprueft() || r->rechenfehler) return false;
    for (int k = 1; k <= entryCount(r->formel); ++k) {
        const formelteil& teil = r->formel.formelteile[k];
        if (teil.oz != 0 && entryBeyondEngine(pse[teil.oz], teil.anzahl)) return true;
    }
    return false;
}

}  // namespace molarix::fuzz
