#pragma once
// A small element table for the engine, command-line and window tests, with real isotope
// data typed in here (masses in u, abundances as fractions of 1) so the tests do not depend
// on the supplied data file.
// Calcium has its atomic mass but no isotopes: an element "without data" for the pattern.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/elements/element_table.h"

namespace molarix::testing {

struct FixtureIsotope {
    int massenzahl;
    long double masse;
    long double haeufigkeit;
};

struct FixtureElement {
    int z;
    const char* symbol;  // as stored: " H", "Cl"
    long double atommasse;
    std::vector<FixtureIsotope> isotope;
};

inline const std::vector<FixtureElement>& fixtureElements() {
    static const std::vector<FixtureElement> elements = {
        {1, " H", 1.008L, {{1, 1.00782503207L, 0.999885L}, {2, 2.0141017778L, 0.000115L}}},
        {6, " C", 12.011L, {{12, 12.0L, 0.9893L}, {13, 13.0033548378L, 0.0107L}}},
        {7, " N", 14.007L, {{14, 14.0030740048L, 0.99636L}, {15, 15.0001088982L, 0.00364L}}},
        {8,
         " O",
         15.999L,
         {{16, 15.99491461956L, 0.99757L},
          {17, 16.99913170L, 0.00038L},
          {18, 17.9991610L, 0.00205L}}},
        {9, " F", 18.998L, {{19, 18.99840322L, 1.0L}}},
        {11, "Na", 22.990L, {{23, 22.9897692809L, 1.0L}}},
        {16,
         " S",
         32.06L,
         {{32, 31.97207100L, 0.9499L},
          {33, 32.97145876L, 0.0075L},
          {34, 33.96786690L, 0.0425L},
          {36, 35.96708076L, 0.0001L}}},
        {17, "Cl", 35.45L, {{35, 34.96885268L, 0.7576L}, {37, 36.96590259L, 0.2424L}}},
        {20, "Ca", 40.078L, {}},
        {35, "Br", 79.904L, {{79, 78.9183371L, 0.5069L}, {81, 80.9162906L, 0.4931L}}},
    };
    return elements;
}

inline void putElement(PseTabelle& pse, const FixtureElement& e) {
    elementdaten& r = pse[e.z];
    r.symbol.assign(e.symbol);
    r.ordnungszahl = static_cast<std::uint8_t>(e.z);
    r.atommasse = e.atommasse;
    r.isotopenzahl = static_cast<std::uint8_t>(e.isotope.size());
    for (std::size_t i = 0; i < e.isotope.size(); ++i) {
        isotop& iso = r.isotope[static_cast<int>(i) + 1];
        iso.massenzahl = e.isotope[i].massenzahl;
        iso.masse = e.isotope[i].masse;
        iso.haeufigkeit = e.isotope[i].haeufigkeit;
    }
}

// The whole fixture, or only the elements with the given atomic numbers.
inline PseTabelle fixturePse(std::initializer_list<int> only = {}) {
    PseTabelle pse;
    pseinit(pse);
    for (const auto& e : fixtureElements()) {
        if (only.size() == 0 || std::find(only.begin(), only.end(), e.z) != only.end()) {
            putElement(pse, e);
        }
    }
    return pse;
}

}  // namespace molarix::testing
