#pragma once
// Number arguments of the command line, read strictly: a value that is empty, not a number
// or outside its range is refused with a message that names the argument, never cut,
// wrapped or read as 0.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace molarix::cli {

// A whole number within lo..hi: an optional sign and digits, nothing else.
// ganzeZahl("Ordnungszahl", "1e2", 0, 120, m) gives nothing and m "Keine ganze Zahl für
// Ordnungszahl: 1e2".
std::optional<std::int64_t> ganzeZahl(std::string_view name, std::string_view text, std::int64_t lo,
                                      std::int64_t hi, std::string& meldung);

// A number in the program's reading (sign, digits, '.', exponent) that a stored value can
// hold and that stays above 0 when stored: from 2^-128 to the largest Real48.
std::optional<long double> positiveZahl(std::string_view name, std::string_view text,
                                        std::string& meldung);

}  // namespace molarix::cli
