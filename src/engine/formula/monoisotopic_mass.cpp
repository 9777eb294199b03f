#include "engine/formula/monoisotopic_mass.h"

#include "engine/elements/main_isotope.h"

namespace molarix {

Monoisotopisch monoisotopischemasse(const FormulaState& state, const PseTabelle& pse) {
    Monoisotopisch out;
    Real48 sum;
    for (int k = 1; k <= kCompositionSize && !state.formelteile[k].symbol.empty(); ++k) {
        const formelteil& teil = state.formelteile[k];
        const isotop* haupt = PseTabelle::contains(teil.oz) ? hauptisotop(pse[teil.oz]) : nullptr;
        if (!haupt) {
            out.fehlende.push_back(teil.symbol.str());
            continue;
        }
        if (!out.fehlende.empty()) continue;
        sum = static_cast<long double>(sum) +
              static_cast<long double>(teil.anzahlreal) * static_cast<long double>(haupt->masse);
    }
    if (out.fehlende.empty()) out.masse = sum;
    return out;
}

}  // namespace molarix
