#pragma once
// The isotopic fine structure of an ion: every isotopologue (every distribution of the
// atoms over their isotopes) above a threshold, with its m/z, probability and isotope
// composition. The isotopologues are enumerated by IsoSpec, fed only with the isotopes of
// the element table in use (masse and haeufigkeit of pse[oz].isotope[1..isotopenzahl]), so
// an edited PSE.DAT counts; IsoSpec's own tables are never read. Nothing of IsoSpec shows
// in this interface.
//
// Numbers: IsoSpec computes masses and probabilities in double, and a pattern can have
// millions of isotopologues, so they are kept as double (about 1e-11 u at m/z 100,000).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"

namespace molarix {

// m/z of atoms weighing neutralMass (atom masses, no electron correction) with charge z:
// (neutralMass − z·mₑ)/|z|, neutralMass itself for z = 0 (mₑ = 0.000548579909 u).
long double hiresMassToCharge(long double neutralMass, int z);

enum class FineThreshold {
    relativeIntensity,  // every isotopologue at least relativeThreshold × the most probable
    totalProbability,   // the fewest most probable isotopologues whose probabilities
                        // together reach totalProbability
};

struct FineStructureOptions {
    FineThreshold threshold = FineThreshold::relativeIntensity;
    double relativeThreshold = 1e-6;  // fraction of the most probable isotopologue, (0, 1]
    double totalProbability = 0.999;  // fraction of 1, (0, 1)

    // The work bound: enumerating more isotopologues than this stops with
    // kFineTooManyIsotopologues (albumin at 1e-6 has about 1.5 million). An element whose
    // atoms alone would have more than a quarter of it (estimated from the normal
    // approximation of their distribution: S100000, Sn10 at 1e-6) is refused before the
    // enumeration, since IsoSpec computes each element's isotopologues in one go that
    // nothing interrupts.
    std::size_t maxIsotopologues = 5'000'000;

    // Checked every 4,096 isotopologues (set from another thread, say); when it is set the
    // calculation stops with FineStatus::cancelled.
    const std::atomic<bool>* cancel = nullptr;

    // Called every 65,536 isotopologues with the number enumerated so far, while they are
    // counted (for a progress display: the total is not known in advance, maxIsotopologues
    // bounds it; storing the counted ones afterwards takes about as long again). Returning
    // false cancels, as the flag does.
    std::function<bool(std::size_t enumerated)> progress;
};

inline constexpr const char* kFineTooManyIsotopologues =
    "Die Feinstruktur hat zu viele Isotopologe: Schwelle erhöhen oder Formel verkleinern";
inline constexpr const char* kFineCancelled = "Berechnung der Feinstruktur abgebrochen";

// One isotopologue.
struct FinePeak {
    double mz = 0;           // m/z; the neutral mass for charge 0
    double probability = 0;  // fraction of 1 (isotope abundances normalised per element)
    // % of the most probable isotopologue (100 for it); float keeps a line at 24 bytes, which
    // counts for the millions of lines of a protein, and 7 digits suffice for a percentage.
    float relativeIntensity = 0;
    std::uint32_t configuration = 0;  // FineStructure's record of its isotope counts
};

// How many atoms of one isotope an isotopologue holds.
struct IsotopeCount {
    std::uint8_t oz = 0;
    std::int32_t massenzahl = 0;
    std::uint32_t count = 0;
};

enum class FineStatus { ok, invalidInput, tooManyIsotopologues, cancelled };

struct FineStructureResult;

class FineStructure {
  public:
    // Sorted by m/z (then by falling probability for equal m/z).
    const std::vector<FinePeak>& peaks() const { return peaks_; }
    int charge() const { return charge_; }
    // Sum of the listed probabilities (how much of the whole distribution is shown).
    double coveredProbability() const { return coveredProbability_; }

    // The isotopes of peak i other than each element's most common one, in the order of the
    // composition's entries and the table's isotopes: "13C1 15N1", "2H1", "13C2 18O1";
    // "" for the isotopologue of the most common isotopes alone. A labelled entry is an
    // element of one isotope and is never named. Built on demand, not while enumerating:
    // with a relative threshold the counts are not stored with the lines but found again by
    // walking the enumeration once more for a block of neighbouring lines (a few ms for a
    // protein), so ask for lines in order. Safe to call from one thread at a time per
    // structure and its copies.
    std::string isotopeText(std::size_t i) const;
    // Every isotope count of peak i, the most common isotopes included, in the same order.
    std::vector<IsotopeCount> isotopeCounts(std::size_t i) const;

  private:
    friend FineStructureResult fineStructure(const Composition&, const PseTabelle&,
                                             const FineStructureOptions&, FineStructure);
    // The isotope counts of line i, column by column (columns_.size() of them), in buffer.
    const std::uint32_t* countsOf(std::size_t i, std::vector<std::uint32_t>& buffer) const;
    struct Walker;   // the enumeration kept to find isotope counts again (fine_structure.cpp)
    struct Column {  // an isotope other than its element's most common one
        std::uint8_t oz = 0;
        std::int32_t massenzahl = 0;
        std::string name;  // "13C"
    };
    struct ElementColumns {
        IsotopeCount principal;  // count: all atoms of the element
        std::size_t firstColumn = 0;
        std::size_t columnCount = 0;
        std::size_t principalPosition = 0;  // among the element's isotopes in table order
    };
    std::vector<FinePeak> peaks_;
    int charge_ = 0;
    double coveredProbability_ = 0;
    std::vector<Column> columns_;
    std::vector<ElementColumns> elements_;
    bool wideCounts_ = false;  // an element has more than 65,535 atoms
    // With a total probability: columns_.size() counts per isotopologue, in the order it was
    // enumerated, 16 bits each unless wideCounts_. With a relative threshold: empty, and
    // walker_ finds the counts when they are asked for.
    std::vector<std::uint16_t> counts16_;
    std::vector<std::uint32_t> counts32_;
    std::shared_ptr<Walker> walker_;
    // The sort's second array and its scratch for one run of lines, kept for the next run.
    std::vector<FinePeak> spare_, scratch_;
};

struct FineStructureResult {
    FineStatus status = FineStatus::ok;
    std::string message;      // German, UTF-8; empty when ok
    FineStructure structure;  // empty unless ok
};

// The fine structure of composition (with its charge, composition.charge, as z). Every
// count must be a whole number ≥ 0; entries with count 0 are left out. A labelled entry
// (massenzahl ≠ 0) is an element of that one isotope, with its masse from the table.
// Refused with a German message (status invalidInput): a count that is not whole, more than
// 10 million atoms of an element, no atoms at all, an element without isotopes of abundance
// > 0 in the table, a labelled isotope the table does not hold. Never throws for such input.
//
// It may run on a worker thread while the table stays unchanged, but one at a time: IsoSpec
// fills a table of log-factorials shared by the whole program as it goes, so a new run
// starts only when the previous one has ended (cancel it and wait for it).
//
// recycled: a structure no longer needed (the page's previous result, moved in), whose
// memory is reused. A protein's fine structure takes tens of megabytes, and memory taken
// fresh from the system costs more than the calculation; handing the last result back at
// every keystroke keeps that cost away.
FineStructureResult fineStructure(const Composition& composition, const PseTabelle& pse,
                                  const FineStructureOptions& options = {},
                                  FineStructure recycled = {});

}  // namespace molarix
