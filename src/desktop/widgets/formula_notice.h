#pragma once
// The notice under a formula field, for the result of the one formula calculation.

#include <QString>

#include "engine/isotopes/formula_calculation.h"

namespace molarix {

// In the extended language the parser's complaint and where it is ("Leere Klammer (Stelle
// 3)"); in the flat language, for a text holding a bracket, '·', '*' or '^', the sentence
// that "Erweiterte Formeln" reads it, else why the scanner cannot read the text as typed.
// Empty when there is nothing to say.
QString formulaNotice(const Formelrechnung& r);

}  // namespace molarix
