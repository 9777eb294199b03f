#pragma once
// The character classes of the program's texts: plain ASCII, whatever the locale says, as
// formulas, counts and numbers are read by them byte for byte.

namespace molarix {

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
inline bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

}  // namespace molarix
