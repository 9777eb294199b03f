#pragma once
// Texts between the outside world (UTF-8) and the program (Latin-1).

#include <string>
#include <string_view>

namespace molarix {

// True when text is well-formed UTF-8: no stray continuation byte, no sequence cut short,
// no overlong form, no surrogate, nothing beyond U+10FFFF.
bool isUtf8(std::string_view text);

// A text from outside (an argument, a line of input) as the program's Latin-1. A text that
// is valid UTF-8 is read as UTF-8, and a character beyond Latin-1 becomes one '?', which
// the formula check and the scanner treat like any other foreign sign. Any other text came
// from an 8-bit terminal or file and is taken byte for byte as Latin-1, so no byte ever
// swallows its neighbours: "H\xE4O2" stays H, 'ä', O, 2.
std::string utf8ToLatin1(std::string_view text);

// Latin-1 to UTF-8: every byte is one character.
std::string latin1ToUtf8(std::string_view latin1);
// Appends the UTF-8 form of latin1 to out.
void appendLatin1AsUtf8(std::string& out, std::string_view latin1);

// A text from outside made fit to be written out again: valid UTF-8 as it is, anything
// else read as Latin-1.
std::string shownAsUtf8(std::string_view text);

// Without the blanks at its end: "H2O   " -> "H2O".
std::string trimRight(std::string s);

}  // namespace molarix
