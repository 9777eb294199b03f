#pragma once
// The accurate-mass formula search of high-resolution spectra: every combination of counts
// of the chosen elements (any element of the table, and labelled isotopes) whose ion, with
// the atoms of the adduct and the charge of an Ion, lies within a tolerance of an observed
// m/z, and that passes the chemical filters switched on.
//
// Masses: every atom counts with the exact mass of its element's most abundant isotope
// (hauptisotop), a labelled atom with the mass of its isotope. The neutral mass M of a
// candidate is Σ nᵢ·mᵢ (long double, in the order of the elements); its m/z is
// massToCharge(k·M + added − lost, z). A candidate is a hit when |m/z − target| is at most
// the tolerance in u (tolerance in ppm: target·ppm/10⁶; in mDa: mDa/1000), the bound
// included, and every filter switched on passes.
//
// The search turns the target into a window of neutral masses once and walks the counts
// depth-first, dropping a partial combination as soon as its mass leaves the window or its
// RDBE can no longer reach the RDBE range whatever the remaining elements bring. The two
// elements with the most counts are paired up front and looked up by mass, so the walk
// never visits the combinations of its last two levels one by one. Memory grows with the
// hits kept, not with the combinations searched.
//
// The filters are pure functions of a composition (below), each with its own definition;
// the search applies exactly these definitions to the counts it finds.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/hill_formula.h"
#include "engine/formula/ion.h"
#include "engine/generator/candidate_search.h"

namespace molarix {

inline constexpr int kMaxSearchCount = 10000;  // counts 0 to 10000 per element
inline constexpr int kMaxSearchElements = 32;  // elements and labelled isotopes per search

// One element (or labelled isotope) of the search with the counts to try.
struct SearchElement {
    std::uint8_t oz = 0;          // record in the element table (1..100)
    std::int32_t massenzahl = 0;  // 0: the element, at its most abundant isotope's mass
    int von = 0;                  // lowest count to try
    int bis = 0;                  // highest count; bis < von tries nothing

    bool operator==(const SearchElement&) const = default;
};

enum class ToleranceUnit { ppm, mDa };

struct MassTolerance {
    long double value = 5;
    ToleranceUnit unit = ToleranceUnit::ppm;

    // The tolerance in u around the m/z target.
    long double inU(long double target) const {
        return unit == ToleranceUnit::ppm ? target * value / 1e6L : value / 1000.0L;
    }
};

// Whether the ion's RDBE must be a whole number (neutral molecules, odd-electron ions such
// as M+•) or a half-integer (even-electron ions such as [M+H]+). The ion's RDBE counts the
// ion's own atoms without its charge (rdbe.h): C8H11N4O2, caffeine's [M+H]+, has 5.5.
enum class RdbeParity { any, integer, halfInteger };

// The element-ratio tables of Kind and Fiehn, "Seven Golden Rules for heuristic filtering
// of molecular formulas obtained by accurate mass spectrometry", BMC Bioinformatics 2007,
// 8:105, Table 2 (element ratios of 45,000 formulas of the Wiley mass spectral library):
//   common range (99.7 % of the formulas):    H/C 0.2–3.1, F/C ≤ 1.5, Cl/C ≤ 0.8,
//       Br/C ≤ 0.8, N/C ≤ 1.3, O/C ≤ 1.2, P/C ≤ 0.3, S/C ≤ 0.8, Si/C ≤ 0.5
//   extended range (99.99 %):                 H/C 0.1–6, F/C ≤ 6, Cl/C ≤ 2, Br/C ≤ 2,
//       N/C ≤ 4, O/C ≤ 3, P/C ≤ 2, S/C ≤ 3, Si/C ≤ 1
enum class RatioTable { common, extended };

// The filters; each is off unless set.
struct SearchFilters {
    // RDBE of the neutral molecule M within [min, max], bounds included.
    std::optional<std::pair<long double, long double>> rdbe;
    RdbeParity parity = RdbeParity::any;  // of the ion
    bool nitrogenRule = false;            // of the neutral molecule
    bool elementRatios = false;           // of the neutral molecule, with ratioTable
    RatioTable ratioTable = RatioTable::common;
    bool lewisSenior = false;  // of the neutral molecule
};

// --- The filters as pure functions ------------------------------------------------------

// Atoms of element oz in the composition, natural and labelled alike.
long double atomsOf(const Composition& c, int oz);

// RDBE (rdbe.h) within [lo, hi]; false for a composition without an RDBE.
bool rdbeInRange(const Composition& c, long double lo, long double hi);

// RDBE of the ion a whole number (integer) or a whole number plus one half (halfInteger);
// any passes everything, a composition without an RDBE passes nothing else.
bool rdbeParityMatches(const Composition& ion, RdbeParity parity);

// The nitrogen rule of a neutral molecule: its nominal mass (Σ atoms × mass number, the
// most abundant isotope's for a natural element, the label's for a labelled one) is odd
// exactly when it has an odd number of nitrogen atoms (14N and 15N alike). C8H10N4O2: 194
// and 4 N, passes; C8H11N4O2: 195 and 4 N, fails. False for a count that is not whole or
// an element without isotope data.
bool nitrogenRule(const Composition& m, const PseTabelle& pse);

// Every ratio of the table to carbon within its range. Ratios are taken per carbon, so a
// composition without carbon fails (its H/C cannot lie in the range). Labelled atoms count
// with their element.
bool elementRatiosPlausible(const Composition& m, RatioTable table);

// The LEWIS and SENIOR check of the seven golden rules (Kind and Fiehn 2007, rule 2) on a
// neutral molecule, with the valences of the RDBE table (rdbeValence: each atom bonded as
// in its octet, P 3, S 2), SENIOR's three conditions for a molecular graph:
//   (i)   the sum of valences is even;
//   (ii)  it is at least twice the largest valence;
//   (iii) it is at least twice the number of atoms minus one.
// False for an element without valence, a count that is not whole, and no atoms at all.
bool lewisSenior(const Composition& m);

// All filters switched on in f, on the neutral molecule m and its ion.
bool passesFilters(const Composition& m, const Composition& ion, const SearchFilters& f,
                   const PseTabelle& pse);

// --- The search ----------------------------------------------------------------------------

struct AccurateQuery {
    std::vector<SearchElement> elements;  // at most kMaxSearchElements, each once
    long double mz = 0;                   // the observed m/z (the neutral mass for ion "M")
    Ion ion;                              // k, added, lost, z; the text is not read
    MassTolerance tolerance;
    SearchFilters filters;
};

// What a hit shows, computed from its counts.
struct AccurateHit {
    std::vector<int> counts;             // in the order of the query's elements
    long double neutralMass = 0;         // M
    long double mz = 0;                  // the ion's m/z
    double deltaPpm = 0;                 // (mz − target)/target·10⁶
    double deltaMda = 0;                 // (mz − target)·1000
    std::optional<long double> rdbe;     // of M; none with an element without valence
    std::optional<long double> ionRdbe;  // of the ion
};

// The hits of a search in the order the walk found them, kept as their counts alone.
class AccurateHits {
  public:
    std::size_t size() const { return elements_ ? counts_.size() / elements_ : 0; }
    bool empty() const { return counts_.empty(); }
    const std::vector<SearchElement>& elements() const { return query_.elements; }
    const AccurateQuery& query() const { return query_; }
    // The counts of hit i, one per element of the query.
    const std::int32_t* counts(std::size_t i) const { return counts_.data() + i * elements_; }
    AccurateHit hit(std::size_t i) const;
    // The neutral molecule of hit i: one entry per element with a count above 0, in the
    // order of the query's elements; and its ion (k·M + added − lost, charge z).
    Composition molecule(std::size_t i) const;
    Composition ion(std::size_t i) const;
    // The m/z of hit i and its deviation from the target in ppm.
    long double mz(std::size_t i) const;
    double deltaPpm(std::size_t i) const;
    // The neutral mass M of hit i, Σ count × mass in the order of the elements.
    long double neutralMass(std::size_t i) const;
    // The RDBE of hit i's molecule, as rdbe(molecule(i)).
    std::optional<long double> rdbe(std::size_t i) const;

  private:
    friend std::optional<AccurateHits> accurateSearch(const AccurateQuery&, const PseTabelle&,
                                                      const SearchProgress&,
                                                      const std::atomic<bool>*);
    AccurateQuery query_;
    std::size_t elements_ = 0;
    std::vector<long double> masses_;  // per element
    long double addedMass_ = 0, lostMass_ = 0;
    std::vector<std::int32_t> counts_;
};

// The formulas of many hits written quickly: exactly hillFormula(hits.molecule(i)) and
// hillFormula(hits.ion(i)), appended to out, without building the compositions.
class HitFormulas {
  public:
    HitFormulas(const AccurateHits& hits, const PseTabelle& pse);
    void molecule(std::size_t i, std::string& out) const;
    void ion(std::size_t i, std::string& out) const;

  private:
    struct Part {
        std::string text;       // "C", "[13C]"
        int search = -1;        // index among the query's elements, or -1
        long double added = 0;  // atoms the adduct adds and takes, for the ion
        long double lost = 0;
        bool carbon = false;
    };
    void write(std::size_t i, bool asIon, std::string& out) const;

    const AccurateHits& hits_;
    std::vector<Part> parts_;
    std::vector<std::size_t> withCarbon_, withoutCarbon_;  // Hill orders of parts_
    int k_ = 1, z_ = 0;
};

// The exact mass an entry counts with: the most abundant isotope's for massenzahl 0, the
// labelled isotope's otherwise; nothing when the table lacks it.
std::optional<long double> entryMass(int oz, int massenzahl, const PseTabelle& pse);
// The monoisotopic mass of a composition, Σ count × entryMass; nothing when an entry's mass
// is missing.
std::optional<long double> compositionMass(const Composition& c, const PseTabelle& pse);

// The search. progress is asked now and then with the fraction done (0 to 1) and ends the
// search by returning false; cancel, when given, ends it as soon as it reads true (from any
// thread). Returns nothing when ended so. Throws RunError for a query that cannot be
// searched: an element or isotope without mass in the table ("Keine Masse für 13C"), an
// element named twice, too many elements, a count outside 0..kMaxSearchCount, a target or
// tolerance that is not a positive finite number, an ion with k < 1; and "Speicher reicht
// nicht aus" when the hits do not fit into memory.
std::optional<AccurateHits> accurateSearch(const AccurateQuery& query, const PseTabelle& pse,
                                           const SearchProgress& progress = {},
                                           const std::atomic<bool>* cancel = nullptr);

// The hits' indexes by |Δ ppm| ascending, ties by the order found.
std::vector<std::size_t> orderByDeviation(const AccurateHits& hits);

}  // namespace molarix
