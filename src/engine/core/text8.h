#pragma once
// Texts between the outside world (UTF-8) and the program (Latin-1).

#include <string>

namespace molarix {

// A character beyond Latin-1 becomes '?', which the formula check and the scanner treat
// like any other foreign sign.
std::string utf8ToLatin1(const std::string& utf8);
std::string latin1ToUtf8(const std::string& latin1);
// Without the blanks at its end: "H2O   " -> "H2O".
std::string trimRight(std::string s);

}  // namespace molarix
