#pragma once
// The formula scanner: the formula text the user types becomes the composition table that
// every calculation reads. The language is flat: the text is cut into pieces at every
// upper-case letter, each piece an element symbol with an optional count of digits and '.'.
// No brackets, charges or group multipliers; a repeated element stays an entry of its own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/real48.h"
#include "engine/core/short_string.h"
#include "engine/core/table.h"
#include "engine/elements/element_table.h"

namespace molarix {

inline constexpr std::size_t kMaxFormulaLength = 60;
inline constexpr std::size_t kMaxPieceLength = 10;
inline constexpr int kCompositionSize = 64;

// One entry of the composition, one per piece of the formula.
struct formelteil {
    ShortString<2> symbol;    // as in the element table: " H", "Cl"; empty ends the list
    std::uint8_t oz = 0;      // atomic number found for symbol, 0 = not found
    std::int32_t anzahl = 0;  // atom count; -1 in a slot that holds no entry
    Real48 anzahlreal;        // the count as a decimal number (1.5 for "C1.5")
    Real48 anteil;            // mass fraction 0..1, written by anteileberechnen
};

using Formelteile = Table<formelteil, kCompositionSize, 1>;

// A piece or a symbol that the scanner read shorter than it was typed: the flat language
// keeps the first 10 characters of a piece and 2 of a symbol and drops the rest without a
// word ("C2147483648" is read as C214748364, "C00000000001" as C0, "Ca(" as Ca).
struct Truncation {
    enum class Kind { stueck, symbol };
    Kind art = Kind::stueck;
    int teil = 0;         // the entry (1-based) it belongs to
    std::string getippt;  // the piece or symbol as typed (Latin-1)
    std::string gelesen;  // as the scanner kept it
    bool anzahl = false;  // digits or '.' were dropped: the count is another one
};

// The formula and its composition: one per program, shared by every page that scans.
struct FormulaState {
    std::string formel;  // Latin-1, at most kMaxFormulaLength characters
    Table<ShortString<kMaxPieceLength>, kCompositionSize, 1> formelstuecke;
    Formelteile formelteile;
    bool dezimalformel = false;  // the last scanned formula holds a '.'
    Real48 molmasse;             // g/mol of formelteile, see molar_mass.h
    // What the last formelzerlegen cut, in formula order; empty as a rule.
    std::vector<Truncation> kuerzungen;
};

// formel := text, cut to its first 60 characters without a message.
void setFormula(FormulaState& state, std::string_view text);

// molmasse := 0, every piece empty, every entry empty with anzahl -1. Run before
// formelzerlegen: the scanner writes only the entries it finds.
void formelleeren(FormulaState& state);

struct CheckResult {
    // 0 when nothing was wrong, else the 1-based position of the last offending character.
    std::int32_t position = 0;
    // The line under the formula field: 60 blanks with a '^' under every offending
    // character ("H2o" gives a caret at position 3). Always set, blank when all is well.
    std::string markerLine;
    bool ok() const { return position == 0; }
};

// Finds lower-case letters that cannot belong to a symbol: one after another lower-case
// letter ("Hee") or after a count character ("H2o"). Tests nothing when the formula does
// not begin with an upper-case letter.
CheckResult formelpruefen(const FormulaState& state);

// Why the scanner cannot read the formula as typed, where the check has no caret for it: a
// sentence for the line under the formula field, empty when every character takes part in
// a symbol or a count. "h2o", "2H2O", "(CH3CO)2O", "C1,5" and "C6H5-CH3" each get one; the
// first thing found from the left is named. Latin-1 in, UTF-8 out.
std::string unreadableReason(std::string_view formel);

// Cuts formel into pieces and entries, sets dezimalformel and looks the symbols up; a piece
// or symbol cut short is listed in kuerzungen.
void formelzerlegen(FormulaState& state, const PseTabelle& pse);

// Fills oz of each entry from element records 1 to 100; the last matching record wins. A
// matching record whose ordnungszahl lies beyond 120 gives 0, as a symbol not found does.
void ozsuchen(FormulaState& state, const PseTabelle& pse);

// The number of entries before the first one with an empty symbol.
int entryCount(const FormulaState& state);

// The symbols (as stored, " X") of the entries whose element was not found (oz 0), in
// formula order: their atoms count with nothing in the molar mass.
std::vector<std::string> nichtGefunden(const FormulaState& state);

}  // namespace molarix
