#include "engine/elements/element_symbols.h"

namespace molarix {

std::string storedSymbol(std::string_view text) {
    if (text.size() == 1) return std::string(" ") + text[0];
    if (text.size() == 2 && text[0] != ' ' && text[1] == ' ') return std::string(" ") + text[0];
    return std::string(text);
}

std::uint8_t findSymbol(const PseTabelle& pse, std::string_view s) {
    std::uint8_t z = 0;
    for (int i = 1; i <= PseTabelle::kLast; ++i) {
        if (pse[i].symbol == s) z = pse[i].ordnungszahl;
    }
    return z;
}

}  // namespace molarix
