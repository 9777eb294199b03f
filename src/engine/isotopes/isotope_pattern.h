#pragma once
// The isotope pattern of the molecular peak. For each composition entry the distribution
// of its atoms over the element's isotopes is computed, then the distributions of all
// entries are convolved one after another. Peaks are collected in a search tree keyed by
// mass in which a new peak closer than 0.1 to a node on its search path joins that node
// (which keeps its mass); after every convolution step every peak whose probability is not
// above 0.0001 is dropped. At the end the largest peak is set to 100.
//
// These rules are part of the result: the mass of a merged peak is the mass of the
// combination that created its node, and the order of insertion decides which node that
// is (of the two nodes next to a new mass, the one made first). Large counts are computed
// so that the rules cannot spoil them: two-isotope counts beyond the factorials' range
// through logarithms, more than 50 atoms of an element with three or more isotopes by
// squaring with one cut at the end (see isotope_pattern.cpp).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/real48.h"
#include "engine/core/table.h"
#include "engine/elements/element_table.h"
#include "engine/formula/formula_scanner.h"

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
// comparison read the table by its fixed size. Only absurd counts come near it (about four
// million carbon atoms, since peaks merge to about one per mass unit).
inline constexpr const char* kTooManyPeaks = "Das Isotopenmuster hat mehr als 1000 Peaks";

// The work of one run is bounded, so that every formula the formula field can hold gives
// its pattern within about a tenth of a second or stops with this message: counts in the
// millions, or invented isotope data, can otherwise ask for billions of combinations (and
// the "&Molekel" page calculates at every keystroke). A step whose work would go beyond the
// bound is refused before it begins, and the squaring of a large count as soon as the work
// it certainly has still to do would.
inline constexpr const char* kTooMuchWork = "Das Isotopenmuster braucht zu viele Kombinationen";

// The work is counted in steps of about 50 ns each, as measured: a product of two peaks in
// the many-atoms convolution is one step (and every kCellsPerStep of its mass cells one
// more), a product whose masses lie too far apart for one array of cells
// kStepsPerSparseProduct, a peak placed in the tree kStepsPerPeak, and a term of the
// two-isotope distribution through logarithms kStepsPerLogTerm.
inline constexpr std::uint64_t kMaxSteps = 2'000'000;
inline constexpr std::uint64_t kCellsPerStep = 4;
inline constexpr std::uint64_t kStepsPerSparseProduct = 8;
inline constexpr std::uint64_t kStepsPerPeak = 3;
inline constexpr std::uint64_t kStepsPerLogTerm = 5;

// What the caller shows where a pattern would stand when the threshold dropped every peak:
// the probabilities of a very large count spread so thin that none reaches it.
inline constexpr const char* kBelowThreshold =
    "Kein Peak des Isotopenmusters liegt über der Schwelle 0.0001";

// A node of the peak tree. The tree is ordered by mass (the key it is filed under); nummer
// counts the nodes of one step in the order they were made.
struct peakknoten {
    long double haeufigkeit = 0;
    std::uint32_t nummer = 0;
};

// The order of the peak tree, lighter first. It counts the comparisons the tree makes (for
// as long as the tree lives): that is the tree's share of the work.
struct LighterFirst {
    mutable std::uint64_t vergleiche = 0;
    bool operator()(long double a, long double b) const {
        ++vergleiche;
        return a < b;
    }
};

struct IsotopeState {
    // The pattern of the last run, ascending in mass (except a lone two-isotope entry
    // whose heavier isotope is stored first), the largest peak at 100.
    Peaktabelle peaktabelle;
    // The work of the last run, up to where it ended: the steps booked against kMaxSteps,
    // the peaks placed in the tree and the mass comparisons the tree made for them.
    std::uint64_t arbeit = 0;
    std::uint64_t einfuegungen = 0;
    std::uint64_t vergleiche = 0;

    // Working data of one run. The lists have no fixed length: a step's result is held in
    // full whatever its size, and there is one distribution per composition entry.
    std::vector<peak> arbeitsliste;
    Table<std::vector<peak>, kCompositionSize, 1> teilverteilung;
    std::map<long double, peakknoten, LighterFirst> baum;  // the peak tree of the current step
    std::uint32_t knotenzahl = 0;                          // nodes made in the current step
    std::vector<peak> collected;           // the combined pattern before it goes to peaktabelle
    std::vector<Real48> powers1, powers2;  // a^e of the two isotopes, e = 0 .. n
};

struct PatternResult {
    // Symbols of the entries without data (not in the element table, or no isotopes), as
    // stored (" X"), in the order of the formula. The caller shows "Fehlende Daten" for
    // them; the window ends up showing the last one. The pattern covers the entries before
    // the first of them.
    std::vector<std::string> fehlende;
    // The pattern is empty because the threshold dropped every peak of a step: of an
    // entry's own distribution or of a convolution. The caller says so (kBelowThreshold).
    bool unterSchwelle = false;
};

// Computes the pattern of state's composition into iso.peaktabelle. The formula must have
// been scanned just before. An entry with count 0 takes no part. Throws kTooManyPeaks
// when the pattern has more than 1000 peaks and kTooMuchWork when it would take more than
// kMaxSteps; peaktabelle is then left empty.
PatternResult isotopenmuster(IsotopeState& iso, const FormulaState& formula, const PseTabelle& pse);

// The arithmetic of the two-isotope distribution, as defined recursively:
// fakultaet(n) = fakultaet(n-1) * n (1 for n <= 1), in extended; infinite from 1755 on.
long double fakultaet(int n);
// fakultaet(n) / fakultaet(k) / fakultaet(n - k), the divisions in this order.
long double binomial(int n, int k);
// The powers x^e for e = 0 .. n into p, as potenz(e, x) defines them: 1 for e = 0, x for
// e = 1, potenz(e-1, x) * x rounded to Real48 for e >= 2. The recursion runs once upwards,
// so the powers of a whole distribution cost n multiplications.
void potenzen(int n, Real48 x, std::vector<Real48>& p);

}  // namespace molarix
