#pragma once
// The calculation behind one state of the high-resolution page, in two steps:
//   ionSetup    formula and ion read, the ion's composition and the numbers a sum gives
//               (monoisotopic, average and nominal m/z, RDBE, the formula in Hill order):
//               cheap, at every keystroke;
//   ionPattern  fine structure, centroids at the resolution, profile and the match with
//               observed peaks: from microseconds to seconds, so it can be cancelled and
//               may run on another thread (it reads only what the request holds and the
//               element table).

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/hires/centroids.h"
#include "engine/hires/fine_structure.h"
#include "engine/hires/observed_peaks.h"
#include "engine/hires/pattern_match.h"
#include "engine/hires/profile.h"
#include "engine/hires/resolution.h"

namespace molarix {

enum class IonSetupFault {
    none,
    emptyFormula,  // nothing typed yet: no message
    formula,       // the formula is not one of the extended language (error set)
    ion,           // the ion text is not an ion (error set)
    composition,   // formula and ion do not make an ion (message set)
    massData,      // an element or label has no mass data (message set)
};

struct IonSetup {
    IonSetupFault fault = IonSetupFault::none;
    FormulaError error;   // position within the formula or the ion text
    std::string message;  // German, UTF-8

    Composition ion;                  // the ion's atoms, its charge as composition.charge
    long double monoisotopicMz = 0;   // every atom its most abundant isotope (or its label)
    long double averageMz = 0;        // every atom its atomic mass (a label its isotope's)
    long double nominalMass = 0;      // mass numbers of the monoisotopic ion, summed
    std::optional<long double> rdbe;  // of the ion's atoms (rdbe.h)
    std::string hill;                 // the ion's formula in Hill order, UTF-8: "C8H11N4O2^+"

    bool ok() const { return fault == IonSetupFault::none; }
};

// formulaLatin1 as the formula field holds it, ionUtf8 as the ion field shows it.
IonSetup ionSetup(std::string_view formulaLatin1, std::string_view ionUtf8, const PseTabelle& pse,
                  const Abbreviations& abbreviations);

struct IonPatternRequest {
    Composition ion;
    FineStructureOptions fine;  // its cancel flag and progress callback included
    Resolution resolution;
    ProfileOptions profile;
    std::vector<ObservedPeak> observed;
    MatchOptions match;
    // A fine structure of the same ion and threshold from before: reused instead of being
    // enumerated again (a new resolution or tolerance alone).
    std::shared_ptr<const FineStructure> reuse;
};

struct IonPatternResult {
    FineStatus status = FineStatus::ok;
    std::string message;  // German, UTF-8, when not ok
    std::shared_ptr<const FineStructure> fine;
    std::vector<Centroid> centroids;
    Profile profile;
    MatchResult match;                     // empty without observed peaks
    std::optional<double> mostAbundantMz;  // the most probable isotopologue's m/z
};

// recycled: a fine structure no longer shown, whose memory the new one reuses (fineStructure).
IonPatternResult ionPattern(const IonPatternRequest& request, const PseTabelle& pse,
                            FineStructure recycled = {});

}  // namespace molarix
