#pragma once
// The extended formula language: what a chemist writes beyond the flat language.
//   groups        Ca(OH)2, K4[Fe(CN)6], ((CH3)3C)2O    ( ), [ ], { }, nested, count after
//   hydrates      CuSO4·5H2O, Na2CO3*10H2O, CaSO4·0.5H2O  '·' (0xB7) or '*', leading factor
//   labels        [13C]H4, [2H]2O, C6[2H]6; D and T for 2H and 3H when the table has no D or T
//   charge        C8H11N4O2^+, Ca^2+, [Fe(CN)6]^4-; in a single formula also Na+, SO4--
//   abbreviations EtOH, Pd(PPh3)4, from the abbreviation list (abbreviations.h)
// Everything the flat language reads with a valid result reads the same ('.' is the decimal
// point: C1.5H4). The result is the summed composition: one entry per element and per
// labelled isotope, in order of first appearance, counts summed over the whole text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"

namespace molarix {

class Abbreviations;

// One entry of a summed composition.
struct CompositionEntry {
    std::uint8_t oz = 0;          // the element's record in the element table (1..100)
    std::int32_t massenzahl = 0;  // 0: the element's natural isotopes; else the labelled isotope
    long double count = 0;        // atoms, summed; a whole number unless a count had a '.'

    bool operator==(const CompositionEntry&) const = default;
};

struct Composition {
    std::vector<CompositionEntry> entries;  // order of first appearance
    int charge = 0;                         // +2 for "^2+", -1 for "-"; 0 neutral

    bool operator==(const Composition&) const = default;
};

// Where and why a text is not a formula of the extended language.
struct FormulaError {
    std::size_t position = 0;  // 1-based character of the text the message is about
    std::string message;       // German, UTF-8: "Klammer nicht geschlossen", …
};

// Whether a trailing run of '+' or '-' is a charge (a single formula) or not (a reaction
// line, where '+' separates substances; only the "^" form is then a charge).
enum class ChargeSigns { trailingAllowed, caretOnly };

struct ExtendedParse {
    bool ok = false;
    Composition composition;  // set when ok
    FormulaError error;       // set when not ok
};

// Reads text (Latin-1, as the 8-bit fields hold it). Never throws for bad input.
ExtendedParse parseExtendedFormula(std::string_view text, const PseTabelle& pse,
                                   const Abbreviations& abbreviations,
                                   ChargeSigns signs = ChargeSigns::trailingAllowed);

// "C", "Cl", "13C", "2H": the element symbol as a formula names it (no leading blank), with
// the mass number in front for a labelled isotope.
std::string entryName(const CompositionEntry& entry, const PseTabelle& pse);

}  // namespace molarix
