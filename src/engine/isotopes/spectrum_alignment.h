#pragma once
// The observed spectrum and its alignment with the calculated pattern. Both lists are put
// on a grid of nominal masses (position 1 is the first peak of each list), the observed
// abundances are scaled to percent of the observed base peak, and the two lists are
// shifted against each other until their base peaks share a row. The fit is the sum of
// the squared differences of the aligned abundances.

#include <cstdint>
#include <vector>

#include "engine/core/real48.h"
#include "engine/core/table.h"
#include "engine/isotopes/isotope_pattern.h"

namespace molarix {

inline constexpr int kObservedSize = 300;       // beobachtet
inline constexpr int kBinCount = 300;           // expbins, simbins
inline constexpr int kAlignedRows = 250;        // vergleichexp, vergleichsim
inline constexpr int kSpectrumValuesUpTo = 25;  // entries that count for the base and mean

using Beobachtet = Table<peak, kObservedSize, 1>;
using Bins = Table<peak, kBinCount, 1>;
using AlignedColumn = Table<peak, kAlignedRows, 1>;

struct SpectrumState {
    // The observed peaks in the order of entry: the typed whole-number mass and the typed
    // abundance (rounded to Real48) in whatever unit the user chose.
    Beobachtet beobachtet;
    // Where the next added peak goes. Wider than the byte it might have been, so that it
    // cannot wrap round to 0 before the table is full; a full table refuses the peak.
    std::int32_t beobachtetindex = 1;

    Real48 maxbeobachtet;  // largest abundance among entries 1 to 25; 1.0 if none is above 0
    Real48 mittelmasse;    // abundance-weighted mean mass of entries 1 to 25

    Bins expbins;  // observed peaks by nominal-mass position, scaled to percent
    Bins simbins;  // calculated peaks by nominal-mass position
    AlignedColumn vergleichexp;
    AlignedColumn vergleichsim;
    std::int32_t vergleichzeilen = 0;  // rows of the aligned columns in use
};

// The number of observed peaks: the entries before the first one whose masse is 0.
int observedCount(const SpectrumState& s);

// Appends a peak at beobachtetindex when the mass and the abundance are both above 0 and
// the table has room. Returns whether it was taken.
bool addObservedPeak(SpectrumState& s, std::int64_t masse, Real48 haeufigkeit);

// Removes observed entry k (1-based); the entries after it move up, the last place is
// cleared and beobachtetindex goes down by one. An index outside the table does nothing.
void removeObservedPeak(SpectrumState& s, int k);

// maxbeobachtet and mittelmasse from entries 1 to 25 of beobachtet, each partial sum of
// the mean rounded to Real48.
void spektrumwerte(SpectrumState& s);

// What an alignment could not place: the peaks whose row would lie beyond the 250th. They
// take no part in the aligned columns, the plot or the sum, so the caller reports them.
struct Ausrichtung {
    std::vector<int> beobachtetAusserhalb;  // entries of beobachtet (1-based), in list order
    std::vector<int> berechnetAusserhalb;   // entries of the peak table (1-based)

    bool vollstaendig() const {
        return beobachtetAusserhalb.empty() && berechnetAusserhalb.empty();
    }
};

// Lines beobachtet up with the calculated pattern, row by row, into vergleichexp and
// vergleichsim. Nominal positions are Round(masse - first masse) + 1, halves to the even
// neighbour (a peak 2.5 above the first lands on position 3, one 3.5 above on 5); a later
// entry on the same position replaces the earlier one; an entry lighter than its list's
// first one is left out. The column whose base peak lies higher moves down until the base
// peaks share a row, and the rows reach down to the last peak of either column as it
// stands after that shift.
//
// The tables keep their sizes: the rows stop at the 250th. Every peak whose row lies within
// them takes part; the ones beyond are handed back.
Ausrichtung ausrichten(SpectrumState& s, const Peaktabelle& peaktabelle);

// The sum over all 250 rows of (observed - calculated)^2, each abundance rounded to Real48
// and the sum rounded to Real48 after every addition. 0 is a perfect fit.
long double abweichung(const SpectrumState& s);

}  // namespace molarix
