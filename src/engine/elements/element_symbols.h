#pragma once
// Element symbols as the table stores them and the lookup of a symbol in the table.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/elements/element_table.h"

namespace molarix {

// The two-position form of a symbol: a one-letter symbol gets its leading blank, whether
// it comes alone ("H", a picker caption) or in the first of two positions ("H ", typed
// into the symbol field); anything else stays as it is.
// "H" -> " H", "H " -> " H", " H" -> " H", "He" -> "He", "  " -> "  ", "" -> "".
std::string storedSymbol(std::string_view text);

// The ordnungszahl of the last record among 1..120 whose symbol is s, comparing length and
// characters (" H" is not "H "); 0 when no record carries it. The search goes on after a
// match, so of two records with the same symbol the higher one wins.
std::uint8_t findSymbol(const PseTabelle& pse, std::string_view s);

}  // namespace molarix
