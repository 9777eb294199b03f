// The most abundant isotope of an element record.

#include "engine/elements/main_isotope.h"

#include <gtest/gtest.h>

#include <vector>

namespace molarix {
namespace {

// The cases expect the earliest slot, among the first isotopenzahl slots, whose abundance is
// strictly largest and above 0, and null where no slot qualifies.
TEST(MainIsotope, TheFirstWithTheLargestAbundanceAboveZero) {
    struct Case {
        const char* name;
        std::vector<long double> abundances;  // isotopes 1, 2, ...
        int isotopenzahl;
        int expected;  // 1-based; 0 for none
    } cases[] = {
        {"the first", {0.9893L, 0.0107L}, 2, 1},
        {"a later one", {0.4931L, 0.5069L}, 2, 2},
        {"a tie goes to the first", {0.5L, 0.5L}, 2, 1},
        {"a single isotope", {1.0L}, 1, 1},
        {"negative abundances never win", {-0.5L, 1.5L}, 2, 2},
        {"none above 0", {0.0L, -0.1L}, 2, 0},
        {"no isotopes in use", {0.7L, 0.3L}, 0, 0},
        {"only the isotopes in use count", {0.2L, 0.8L}, 1, 1},
        {"at most ten slots",
         {0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.1L, 0.15L},
         12,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        elementdaten e;
        // A count of 12 exceeds the ten slots; that case expects slot 10, so a count above ten
        // must be bounded by the slots that exist.
        e.isotopenzahl = static_cast<std::uint8_t>(c.isotopenzahl);
        for (std::size_t i = 0; i < c.abundances.size(); ++i) {
            // Slots are 1-based, so abundance i goes into isotope[i + 1]. Mass number and mass
            // also differ from slot to slot.
            e.isotope[static_cast<int>(i) + 1] = {static_cast<std::int32_t>(i + 10),
                                                  Real48(10.0L + static_cast<long double>(i)),
                                                  Real48(c.abundances[i])};
        }
        const isotop* best = hauptisotop(e);
        if (c.expected == 0) {
            EXPECT_EQ(best, nullptr);
        } else {
            ASSERT_NE(best, nullptr);
            // Addresses are compared, so the result must point into e itself, not into a copy of
            // the record.
            EXPECT_EQ(best, &e.isotope[c.expected]);
        }
    }
}

}  // namespace
}  // namespace molarix
