#pragma once
// Number display and number reading, the same everywhere in the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace molarix {

// x written with d decimals, '.' as point, '-' before negatives, right-aligned in at
// least w characters and never cut: formatFixed(3.14159, 8, 3) == "   3.142".
// A half at the last place rounds away from zero (0.125 with 2 decimals is "0.13").
std::string formatFixed(long double x, int w, int d);

// A whole number right-aligned in at least w characters (w = 0: unpadded).
std::string formatInt(std::int64_t n, int w = 0);

// formatFixed(x, w, d) and formatInt(n, w) appended to out: the same characters, made
// without a string of their own and, for the values of everyday size (below 2^53 with up
// to 9 decimals), without the long way through the exact decimal expansion. For output
// that writes numbers by the million.
void appendFixed(std::string& out, long double x, int w, int d);
void appendInt(std::string& out, std::int64_t n, int w = 0);

// The same characters written to p, which has room for max(w, 40) of them; the end of
// what was written. writeFixed writes nothing and gives nullptr for a value that is not of
// everyday size (appendFixed takes the long way for it).
char* writeFixed(char* p, long double x, int w, int d);
char* writeInt(char* p, std::int64_t n, int w = 0);

// Integer reading: leading blanks, an optional sign and the digits up to the first other
// character; a text without digits reads as 0. " 12ab" -> 12, "x" -> 0, "-3" -> -3.
// Saturates at the int64 range.
std::int64_t readInteger(std::string_view text);

// Real reading: after leading blanks the whole rest must be one number (optional sign,
// digits, '.' as point, optional exponent). The empty text reads as 0. Anything else
// gives nullopt: "1.5" -> 1.5, "" -> 0, "1,5" -> nullopt, "1.5 " -> nullopt.
std::optional<long double> readReal(std::string_view text);

// The strict reading of fields that ignore what does not convert: as readReal, but a text
// that is empty or blank, or whose point has no digit after it, does not convert either:
// "0.9" -> 0.9, "" -> nullopt, "0." -> nullopt, "1.5 " -> nullopt.
std::optional<long double> readRealStrict(std::string_view text);

// A decimal comma: the text holds a ',' and would read as one number with '.' in its place
// ("0,85", " 194,19"); the fields that read numbers read it as something else, and the
// pages say so beside the field. "1,5,2", "abc," and "1.5" are none.
bool hasDecimalComma(std::string_view text);

// The strict integer reading: leading blanks, an optional sign and digits, nothing after
// them, within the 32-bit range: " 3" -> 3, "-2" -> -2, "3 " / "" / "abc" -> nullopt.
std::optional<std::int32_t> readIntegerStrict(std::string_view text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
long double roundHalfEven(long double x);

}  // namespace molarix
