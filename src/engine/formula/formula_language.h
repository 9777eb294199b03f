#pragma once
// Which language a formula is read in, and how a composition of the extended language
// (extended_formula.h) reaches the engines that read the flat composition table.
//
// The engines (molar mass, analysis, monoisotopic mass, isotope pattern, reaction batch,
// generator) read FormulaState::formelteile and look every mass up in the element table by
// oz. A summed composition is written there entry by entry, in its order; a labelled
// isotope ([13C], D) becomes an element of its own, held in records 101 to 120 of a
// working copy of the table: its atomic mass is the isotope's mass and its only isotope is
// that isotope with abundance 1. Formulas never reach those records (the scanner searches
// records 1 to 100), and the copy is made only for a composition that holds a label, so a
// composition without one reads the caller's table itself.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

// The language a typed formula is read in. The default is the flat language of the five
// pages; with an abbreviation list the extended one (an empty list is still the extended
// language, without abbreviations). The list must outlive every call that is given it.
struct FormulaLanguage {
    const Abbreviations* abkuerzungen = nullptr;  // nullptr: the flat language
    // In a single formula a trailing "+" or "--" is a charge; in a reaction line, where '+'
    // separates substances, only the "^" form is (the reaction engine sets caretOnly itself).
    ChargeSigns ladungszeichen = ChargeSigns::trailingAllowed;

    bool erweitert() const { return abkuerzungen != nullptr; }
};

// Records of the working copy that hold labelled isotopes: 101 to 120.
inline constexpr int kFirstLabelRecord = kLastElement + 1;
inline constexpr int kMaxLabels = 20;

// A composition written into a FormulaState, and what the engines need besides it.
struct FedComposition {
    // The working copy with the labelled isotopes in records 101 to 120; empty when the
    // composition holds no label, and the caller's table serves.
    std::shared_ptr<const PseTabelle> markierteElemente;
    // Why the composition does not fit the flat table (German, UTF-8), nothing when it
    // fits: more than 64 entries, more than 20 labelled isotopes, a count beyond 32 bits.
    std::optional<std::string> fehler;

    // The table every engine is to read the fed composition with.
    const PseTabelle& tabelle(const PseTabelle& pse) const {
        return markierteElemente ? *markierteElemente : pse;
    }
};

// Empties state (formelleeren, no pieces, no cuts) and writes one entry per composition
// entry, in order: the element's stored symbol (" C", "Cl"; a labelled isotope keeps its
// element's symbol), oz (the element's record, or 101.. for a label), anzahl the count's
// whole part and anzahlreal the count. dezimalformel is set when a count is fractional or
// the text holds a '.'. The charge is not written: the callers apply it to the masses
// (ionMass). On a fehler state holds no entry.
FedComposition feedComposition(FormulaState& state, const Composition& composition,
                               const PseTabelle& pse, std::string_view text = {});

// The mass of the ion of a formula whose atoms weigh `neutral`: z electrons (kElectronMass)
// taken away (z > 0) or added (z < 0); `neutral` itself for z = 0. Its m/z is
// massToCharge (ion.h).
long double ionMass(long double neutral, int charge);

// The name of a composition entry in Latin-1, as the element table holds its symbols
// (entryName gives it in UTF-8): "C", "Cl", "13C", "2H". Assigned to out, whose storage a
// batch reuses line after line.
void assignEntryName(std::string& out, const CompositionEntry& entry, const PseTabelle& pse);

// The column names of a composition, one per entry in Latin-1 (assignEntryName).
std::vector<std::string> compositionNames(const Composition& composition, const PseTabelle& pse);

// The abbreviation list of a lab: the file kAbbreviationFileName in the user's Molarix
// folder. A missing file gives the defaults (and is written with defaultFileText when
// schreiben asks for it, as the desktop program does; the command line only reads).
struct AbbreviationFile {
    Abbreviations liste;
    // The lines the list refused, and a file that exists but could not be read or one that
    // could not be written (German, UTF-8); the defaults serve for an unreadable file.
    std::vector<std::string> meldungen;
    bool gelesen = false;      // the list came from the file
    bool geschrieben = false;  // the file was missing and has been written
};
AbbreviationFile abkuerzungenLaden(const std::string& pfad, const PseTabelle& pse, bool schreiben);

// The notice for a flat formula that holds what only the extended language reads (a
// bracket, '·', '*' or '^'): one sentence, UTF-8, naming the switch "Erweiterte Formeln";
// empty otherwise. formel is Latin-1 ('·' is 0xB7).
std::string extendedLanguageNotice(std::string_view formel);

}  // namespace molarix
