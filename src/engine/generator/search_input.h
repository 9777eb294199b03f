#pragma once
// The texts a user types for the accurate-mass search: an element with its counts
// ("C=0-100", "13C=0-2", "[2H]=0-4", "D=0-2"), a tolerance ("5ppm", "2 mDa", "0.01"), and an
// RDBE range ("0-40", "-0.5-12.5"). Each reader takes the whole text or refuses it with a
// German message that names the field (name) and the reason, "Ungültiger Bereich für
// --element (SYMBOL=VON-BIS)"; the caller shows the text after it. None reads a part and
// ignores the rest.

#include <optional>
#include <string>
#include <string_view>

#include "engine/elements/element_table.h"
#include "engine/generator/accurate_search.h"

namespace molarix {

// "C", "Cl", "13C", "[13C]", "D" (2H) and "T" (3H) when the table has no element of that
// symbol: the element (record 1..100) and the mass number of a label (0: natural). A label
// must name an isotope of the table, as the search needs its mass.
std::optional<SearchElement> parseSearchElementName(std::string_view text, const PseTabelle& pse,
                                                    std::string_view name, std::string& message);

// "SYMBOL=VON-BIS" with whole counts from 0 to kMaxSearchCount, VON not above BIS.
std::optional<SearchElement> parseSearchElement(std::string_view text, const PseTabelle& pse,
                                                std::string_view name, std::string& message);

// "VON-BIS" alone, counts as in parseSearchElement.
std::optional<std::pair<int, int>> parseCountRange(std::string_view text, std::string_view name,
                                                   std::string& message);

// "Tppm", "TmDa" (blanks allowed before the unit, the unit's case ignored), or a plain T in
// u, which becomes T·1000 mDa. T is a number from 0 to 10⁶ ppm or 10⁶ mDa.
std::optional<MassTolerance> parseMassTolerance(std::string_view text, std::string_view name,
                                                std::string& message);

// "MIN-MAX": two numbers, MIN may be negative ("-0.5-40"), MIN not above MAX, both within
// ±10⁶.
std::optional<std::pair<long double, long double>> parseRdbeRange(std::string_view text,
                                                                  std::string_view name,
                                                                  std::string& message);

}  // namespace molarix
