#pragma once
// The isotope pattern of the molecular peak. For each composition entry the distribution
// of its atoms over the element's isotopes is computed, then the distributions of all
// entries are convolved one after another. Peaks are collected in a binary search tree
// keyed by mass in which a new peak closer than 0.1 to a node on its search path joins
// that node (which keeps its mass); after every convolution step every peak whose
// probability is not above 0.0001 is dropped. At the end the largest peak is set to 100.
//
// These rules are part of the result: the mass of a merged peak is the mass of the
// combination that created its node, and the order of insertion decides which node that
// is. Large counts are computed so that the rules cannot spoil them: two-isotope counts
// beyond the factorials' range through logarithms, more than 50 atoms of an element with
// three or more isotopes by squaring with one cut at the end (see isotope_pattern.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "core/real48.h"
#include "core/table.h"
#include "elements/element_table.h"
#include "formula/formula_scanner.h"

namespace molarix {

struct peak {
    Real48 masse;                 // 0 marks the end of a list
    long double haeufigkeit = 0;  // probability inside the engine, percent in the result
};

inline constexpr int kPeakTableSize = 1000;
using Peaktabelle = Table<peak, kPeakTableSize, 1>;

// The number of peaks before the first one whose masse is 0.
int peakCount(const Peaktabelle& table);

// A pattern longer than the peak table is refused rather than cut: the page and the
// comparison read the table by its fixed size. Only absurd counts come near it (about two
// million carbon atoms, since peaks merge to about one per mass unit).
inline constexpr const char* kTooManyPeaks = "Das Isotopenmuster hat mehr als 1000 Peaks";

// A node of the peak tree; children are indexes into IsotopeState::nodes, -1 for none.
struct peakknoten {
    std::int32_t links = -1;   // lighter peaks
    std::int32_t rechts = -1;  // heavier peaks
    Real48 masse;
    long double haeufigkeit = 0;
};

struct IsotopeState {
    // The pattern of the last run, ascending in mass (except a lone two-isotope entry
    // whose heavier isotope is stored first), the largest peak at 100.
    Peaktabelle peaktabelle;

    // Working data of one run. The lists have no fixed length: a step's result is held in
    // full whatever its size, and there is one distribution per composition entry.
    std::vector<peak> arbeitsliste;
    Table<std::vector<peak>, kCompositionSize, 1> teilverteilung;
    std::vector<peakknoten> nodes;         // the tree's nodes, freed all at once after each step
    std::int32_t wurzel = -1;              // index of the root in nodes, -1 for no tree
    std::vector<peak> collected;           // the combined pattern before it goes to peaktabelle
    std::vector<long double> factorials;   // n! for n = 0, 1, ... as far as needed
    std::vector<Real48> powers1, powers2;  // a^e of the two isotopes, e = 0 .. n
    std::vector<std::int32_t> walk;        // the in-order walk's path
};

struct PatternResult {
    // Symbols of the entries without data (not in the element table, or no isotopes), as
    // stored (" X"), in the order of the formula. The caller shows "Fehlende Daten" for
    // them; the window ends up showing the last one. The pattern covers the entries before
    // the first of them.
    std::vector<std::string> fehlende;
};

// Computes the pattern of state's composition into iso.peaktabelle. The formula must have
// been scanned just before. An entry with count 0 takes no part. Throws kTooManyPeaks
// (peaktabelle left empty) when the pattern has more than 1000 peaks.
PatternResult isotopenmuster(IsotopeState& iso, const FormulaState& formula, const PseTabelle& pse);

// The arithmetic of the two-isotope distribution, as defined recursively:
// fakultaet(n) = fakultaet(n-1) * n (1 for n <= 1), in extended; infinite from 1755 on.
long double fakultaet(int n);
// fakultaet(n) / fakultaet(k) / fakultaet(n - k), the divisions in this order.
long double binomial(int n, int k);
// x for e = 1, potenz(e-1, x) * x rounded to Real48 after every multiplication for e >= 2,
// and 1 for e <= 0.
Real48 potenz(int e, Real48 x);

}  // namespace molarix
