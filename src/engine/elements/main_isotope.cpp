#include "engine/elements/main_isotope.h"

namespace molarix {

const isotop* hauptisotop(const elementdaten& e) {
    const int count = e.isotopenzahl < 10 ? e.isotopenzahl : 10;
    const isotop* best = nullptr;
    for (int j = 1; j <= count; ++j) {
        const isotop& i = e.isotope[j];
        if (!(static_cast<long double>(i.haeufigkeit) > 0)) continue;
        if (!best || i.haeufigkeit > best->haeufigkeit) best = &i;
    }
    return best;
}

}  // namespace molarix
