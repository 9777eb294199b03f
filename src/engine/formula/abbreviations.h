#pragma once
// The abbreviations the extended formula language reads as groups: Me, Et, Ph, OAc, …
// A lab keeps its list in a plain text file in the user's Molarix folder, one per line:
//   Ph C6H5        (name, blank(s), formula in the extended language; '#' starts a comment)
// A name is made of letters; its formula may use groups and labels but no other
// abbreviation and no charge.
// The program writes the file with the defaults below when it is missing. A name spelt like
// a symbol a formula can name (elements 1 to 100 of the table: Ac, Pr, …) is refused with a
// message and the element wins.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"

namespace molarix {

inline constexpr const char* kAbbreviationFileName = "Abkuerzungen.txt";

class Abbreviations {
  public:
    Abbreviations() = default;  // an empty list
    // The defaults: Me CH3, Et C2H5, nPr and iPr C3H7, nBu and tBu C4H9, Ph C6H5, Bn C7H7,
    // Bz C7H5O, OAc C2H3O2, Boc C5H9O2, Cbz C8H7O2, Ts C7H7SO2, Ms CH3SO2, Tf CF3SO2,
    // TMS C3H9Si, TBS C6H15Si, Cp C5H5, acac C5H7O2, py C5H5N, en C2H8N2, dppf C34H28FeP2.
    static Abbreviations defaults(const PseTabelle& pse);

    // The file's text as it is written when missing.
    static std::string defaultFileText();

    // Reads a list from the file's text; every line refused goes to messages (German, with
    // its line number), the rest is kept.
    static Abbreviations fromText(std::string_view text, const PseTabelle& pse,
                                  std::vector<std::string>& messages);

    // The formula of name (Latin-1), nullptr when the list has none.
    const std::string* find(std::string_view name) const;
    // The summed composition of name's formula, nullptr when the list has none.
    const Composition* composition(std::string_view name) const;
    // The longest name on the list that text starts with, or 0.
    std::size_t longestPrefix(std::string_view text) const;

    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

  private:
    // Adds name with formula when both are acceptable, else says why (German, UTF-8).
    std::string add(std::string_view name, std::string_view formula, const PseTabelle& pse);

    std::vector<std::pair<std::string, std::string>> entries_;  // name, formula
    std::vector<Composition> compositions_;                     // one per entry
};

}  // namespace molarix
