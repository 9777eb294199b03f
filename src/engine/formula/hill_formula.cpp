#include "engine/formula/hill_formula.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace molarix {
namespace {

constexpr int kH = 1, kC = 6;

std::string symbolOf(int oz, const PseTabelle& pse) {
    std::string s = pse[oz].symbol.str();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// "6", "1.5"
std::string countText(long double n) {
    if (n == std::floor(n) && std::fabs(n) < 1e15L) {
        return std::to_string(static_cast<long long>(n));
    }
    std::ostringstream s;
    s.precision(12);
    s << static_cast<double>(n);
    return s.str();
}

}  // namespace

HillKey hillKey(int oz, int massenzahl, bool withCarbon, const PseTabelle& pse) {
    const int group = !withCarbon ? 2 : oz == kC ? 0 : oz == kH ? 1 : 2;
    return {group, symbolOf(oz, pse), massenzahl};
}

std::string hillFormula(const Composition& c, const PseTabelle& pse) {
    struct Part {
        int oz;
        int massenzahl;
        long double count;
    };
    // Entries summed by element and label.
    std::vector<Part> parts;
    for (const CompositionEntry& e : c.entries) {
        if (e.count == 0) continue;
        const auto same = std::find_if(parts.begin(), parts.end(), [&](const Part& p) {
            return p.oz == e.oz && p.massenzahl == e.massenzahl;
        });
        if (same != parts.end()) {
            same->count += e.count;
        } else {
            parts.push_back({e.oz, e.massenzahl, e.count});
        }
    }
    std::erase_if(parts, [](const Part& p) { return p.count == 0; });
    const bool carbon =
        std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.oz == kC; });
    std::stable_sort(parts.begin(), parts.end(), [&](const Part& a, const Part& b) {
        return hillKey(a.oz, a.massenzahl, carbon, pse) < hillKey(b.oz, b.massenzahl, carbon, pse);
    });
    std::string text;
    for (const Part& p : parts) {
        const std::string symbol = symbolOf(p.oz, pse);
        text += p.massenzahl ? "[" + std::to_string(p.massenzahl) + symbol + "]" : symbol;
        if (p.count != 1) text += countText(p.count);
    }
    if (c.charge != 0) {
        text += '^';
        if (std::abs(c.charge) != 1) text += std::to_string(std::abs(c.charge));
        text += c.charge > 0 ? '+' : '-';
    }
    return text;
}

}  // namespace molarix
