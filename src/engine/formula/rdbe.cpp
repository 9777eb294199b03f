#include "engine/formula/rdbe.h"

#include <array>

namespace molarix {

namespace {

// The valences of the main-group elements in their usual bonding in organic and
// organometallic compounds: the lowest common valence of their group (N, P, As 3; S, Se 2),
// as the ring-and-double-bond count assumes. 0: no valence in the table.
constexpr std::array<int, 101> kValence = [] {
    std::array<int, 101> v{};
    for (int oz : {1, 3, 11, 19, 37, 55, 87}) v[oz] = 1;  // H and the alkali metals
    for (int oz : {9, 17, 35, 53}) v[oz] = 1;             // F, Cl, Br, I
    for (int oz : {4, 12, 20, 38, 56, 88}) v[oz] = 2;     // the alkaline earths
    for (int oz : {8, 16, 34, 52}) v[oz] = 2;             // O, S, Se, Te
    for (int oz : {5, 13, 31, 49}) v[oz] = 3;             // B, Al, Ga, In
    for (int oz : {7, 15, 33, 51, 83}) v[oz] = 3;         // N, P, As, Sb, Bi
    for (int oz : {6, 14, 32, 50, 82}) v[oz] = 4;         // C, Si, Ge, Sn, Pb
    return v;
}();

}  // namespace

std::optional<int> rdbeValence(int oz) {
    if (oz < 0 || oz >= static_cast<int>(kValence.size()) || kValence[oz] == 0) {
        return std::nullopt;
    }
    return kValence[oz];
}

std::optional<long double> rdbe(const Composition& composition) {
    long double sum = 0;
    for (const CompositionEntry& entry : composition.entries) {
        if (entry.count == 0) continue;
        const std::optional<int> valence = rdbeValence(entry.oz);
        if (!valence) return std::nullopt;
        sum += entry.count * (*valence - 2);
    }
    return 1 + sum / 2;
}

}  // namespace molarix
