#pragma once
// The sum-formula generator: every combination of counts of the Fragment formula's
// elements, each count within its slot's range, whose mass lies within toleranz of
// zielmasse. A combination's mass is summed slot by slot, each sum rounded to Real48; a
// complete combination is a hit when zielmasse - toleranz <= mass < zielmasse + toleranz
// (the lower bound up to the rounding of the difference to Real48).
//
// The hits come in the order slot 1's count ascending, then slot 2's, and so on, the last
// slot varying fastest. The search walks the combinations depth-first in that order and
// drops a partial combination as soon as its mass reaches zielmasse + toleranz, so it
// keeps nothing but the hits: memory grows with the number of hits, not with the number of
// combinations below the bound.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/real48.h"
#include "engine/core/table.h"
#include "engine/elements/element_table.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

inline constexpr int kFragmentSlots = 15;      // element slots of the generator
inline constexpr int kMaxFragmentCount = 200;  // counts 0 to 200 per slot

// A formula with more elements than the generator has slots is refused instead of being
// searched with its first fifteen: such a search could not produce a complete formula.
inline constexpr const char* kTooManyElements = "Der Generator kombiniert höchstens 15 Elemente";

// One element slot.
struct fragmentelement {
    Real48 masse;          // atomic mass of the slot's element; 0 for a slot without one
    std::int32_t von = 0;  // lowest count to try
    std::int32_t bis = 0;  // highest count to try; bis < von is an empty range
};

using Fragmentelemente = Table<fragmentelement, kFragmentSlots, 1>;
// vielfache[h][u] = u * masse of slot h, for u within the slot's range; 0 elsewhere.
using Vielfache = Table<Table<Real48, kMaxFragmentCount + 1, 0>, kFragmentSlots, 1>;

struct GeneratorState {
    Fragmentelemente fragmentelemente;
    Vielfache vielfache;
    Real48 zielmasse;  // the mass to match
    Real48 toleranz;   // the allowed deviation
    // The Fragment formula as its page last scanned it: the elements of the slots, which
    // the search and the hits' formulas read.
    FormulaState fragmentformel;
    // The slots' names when the formula was read in the extended language ("C", "13C"; one
    // per entry of fragmentformel, Latin-1), empty for the flat language, where the stored
    // symbols name them.
    std::vector<std::string> slotnamen;
};

// The name slot i (1-based) shows: its name in slotnamen, else the stored symbol without
// its leading blank ("C", "Cl").
std::string slotName(const GeneratorState& g, int slot);

// The hits of one search, in list order. A hit is kept as its counts alone, one byte per
// slot (no slot goes beyond 200); its mass is summed again from the multiples the search
// used, exactly as the search summed it, when it is asked for.
struct Trefferliste {
    int slotCount = 0;                   // counts per hit
    std::vector<std::uint8_t> anzahlen;  // slotCount counts per hit, one hit after the other
    Vielfache vielfache;                 // the multiples of the search

    std::size_t size() const {
        return slotCount > 0 ? anzahlen.size() / static_cast<std::size_t>(slotCount) : 0;
    }
    bool empty() const { return anzahlen.empty(); }
    // The count of slot (1-based) in hit i (0-based).
    int anzahl(std::size_t i, int slot) const { return counts(i)[slot - 1]; }
    const std::uint8_t* counts(std::size_t i) const {
        return anzahlen.data() + i * static_cast<std::size_t>(slotCount);
    }
    // The mass of hit i: slot by slot, each sum rounded to Real48.
    Real48 masse(std::size_t i) const;
};

// The range a slot can use of a typed one: the part of von..bis that lies within 0..200.
// Only a negative von and a bis above 200 change (-3..300 gives 0..200); an empty range
// stays empty. Values beyond 32 bits are cut to them first.
std::pair<std::int32_t, std::int32_t> clampRange(std::int64_t von, std::int64_t bis);

// The mass a slot takes from its element: the atomic mass (as on the Fragment page), or
// for a high-resolution search the exact mass of the element's most abundant isotope
// (0 for an element without isotope data).
enum class Slotmasse { atommasse, hauptisotop };

// After a scan of the Fragment formula: slot i (1 to 15) of an entry with a positive count
// gets the mass of the entry's element that wahl names (record 0 for a symbol not found)
// and, if it had no element before (masse below 1), the range 0 to 5. Other slots stay as
// they are, so a slot keeps its range when the formula changes.
void fragmentvorbereiten(GeneratorState& g, const FormulaState& f, const PseTabelle& pse,
                         Slotmasse wahl = Slotmasse::atommasse);

// The Fragment formula as read by the one formula calculation (Formelrechnung), in either
// language: fragmentformel := f (its formel), slotnamen := namen (its spaltennamen, empty
// for a flat result), then fragmentvorbereiten with tabelle (its tabelle(pse), which holds
// the labelled isotopes), so that a label ([13C]) is a slot of its own whose mass is the
// isotope's, for either wahl. A charge plays no part: the search looks for neutral
// compositions.
void fragmentformelSetzen(GeneratorState& g, const FormulaState& f,
                          const std::vector<std::string>& namen, const PseTabelle& tabelle,
                          Slotmasse wahl = Slotmasse::atommasse);

// Clears vielfache and fills the rows of the composition entries (up to the 15th) for the
// counts of their slots' ranges that lie within 0..200.
void vielfacheberechnen(GeneratorState& g, const FormulaState& f);

// The number of composition entries before the first unused one (anzahl -1).
int fragmentEntryCount(const FormulaState& f);

// The number of slots every candidate of the search has: the leading entries with a
// positive count, but at least one (the first slot is always tried, also for an empty
// formula or one whose first count is 0).
int candidateSlots(const FormulaState& f);

// True when candidates of `slotCount` counts name every composition entry, so that they can
// be shown as formulas. A formula with an entry of count 0 stops the search before that
// entry and so has no complete candidate.
bool vollstaendig(const FormulaState& f, int slotCount);

// The filter's rule for a complete candidate of mass m (a Real48 value): the deviation
// |m - zielmasse| rounded to Real48 is at most toleranz, the bound included. The search
// asks it for every candidate that stays below zielmasse + toleranz.
inline bool trefferfiltern(long double m, long double zielmasse, long double toleranz) {
    return roundToReal48(std::fabs(m - zielmasse)) <= toleranz;
}

// Called now and then during a search with the fraction done so far (0 to 1); returning
// false ends the search.
using SearchProgress = std::function<bool(double fraction)>;

// The search: every complete combination of the slots' ranges that is a hit, in list order.
// Reads the ranges from fragmentelemente and the masses from vielfache (computed by
// vielfacheberechnen). Returns nothing when progress asked to stop.
// Throws kTooManyElements for a formula of more than 15 entries, "Speicher reicht nicht
// aus" when the hits do not fit into memory, and the overflow error of a sum beyond Real48.
std::optional<Trefferliste> kandidatensuche(const GeneratorState& g, const FormulaState& f,
                                            const SearchProgress& progress = {});

// Receives each hit's counts, slot 1 first, as the search finds it.
using Trefferausgabe = std::function<void(const std::uint8_t* anzahlen, int slotCount)>;

// The same search, handing each hit to ausgabe in list order instead of keeping it: its
// memory does not grow with the hits. Returns the number of hits, nothing when progress
// asked to stop; throws as kandidatensuche does.
std::optional<std::size_t> kandidatensucheMitAusgabe(const GeneratorState& g, const FormulaState& f,
                                                     const Trefferausgabe& ausgabe,
                                                     const SearchProgress& progress = {});

// The mass of a hit with these counts: slot by slot, each sum rounded to Real48, exactly as
// the search summed it.
Real48 treffermasse(const Vielfache& vielfache, const std::uint8_t* anzahlen, int slotCount);

// The texts of a hit as the hit list shows them.
// Mass with 3 decimals in 9 characters and " : ": '   24.000 : '.
std::string hitMassText(Real48 m);
// The deviation m - zielmasse rounded to Real48, 2 decimals in 5 characters and " : ":
// ' 0.00 : ', '-0.50 : '.
std::string hitDeviationText(Real48 m, Real48 zielmasse);
// For each entry whose count is above 0: a blank, the symbol without its leading blank and
// the count, a one-digit count followed by one more blank. Counts 6, 12, 6 for C, H, O give
// ' C6  H12 O6 '; entries with count 0 are left out.
std::string formelaufbereiten(const Formelteile& teile, const std::uint8_t* anzahlen,
                              int slotCount);
// The same with the slots' names (GeneratorState::slotnamen; the stored symbols where it
// is empty): ' C6  13C2 H12 '.
std::string formelaufbereiten(const Formelteile& teile, const std::vector<std::string>& namen,
                              const std::uint8_t* anzahlen, int slotCount);

}  // namespace molarix
