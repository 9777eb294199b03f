#pragma once
// Formulas in Hill order, the program's one writer of them (Latin-1, as the element table's
// symbols): carbon, then hydrogen, then the other symbols alphabetically; without carbon all
// alphabetically, hydrogen among them. A labelled isotope comes right after its element, as
// "[13C]". "C8H10N4O2", "C7[13C]H10N4O2", "C8H11N4O2^+", "CH2Cl2", "NaCl".

#include <string>

#include "engine/elements/element_table.h"
#include "engine/formula/extended_formula.h"

namespace molarix {

// The Hill rank of an entry: carbon 0, hydrogen 1 (when carbon is there), the others 2;
// then by symbol, then natural before labels, labels by mass number.
struct HillKey {
    int group;
    std::string symbol;
    int massenzahl;
    bool operator<(const HillKey& o) const {
        if (group != o.group) return group < o.group;
        if (symbol != o.symbol) return symbol < o.symbol;
        return massenzahl < o.massenzahl;
    }
};

// withCarbon: whether the formula the entry stands in holds carbon.
HillKey hillKey(int oz, int massenzahl, bool withCarbon, const PseTabelle& pse);

// A composition in Hill order, entries of the same element and label summed: a count of 1
// left out, other counts as whole numbers or with their decimals; a charge as "^+", "^2+",
// "^-".
std::string hillFormula(const Composition& c, const PseTabelle& pse);

}  // namespace molarix
