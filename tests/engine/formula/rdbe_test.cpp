// Ring and double-bond equivalents from the valence table.

#include "engine/formula/rdbe.h"

#include <gtest/gtest.h>

#include <optional>

namespace molarix {
namespace {

TEST(Rdbe, CountsRingsAndDoubleBonds) {
    struct Case {
        const char* name;
        Composition composition;
        std::optional<long double> expected;
    };
    const Case cases[] = {
        {"CH4", {{{6, 0, 1}, {1, 0, 4}}}, 0},
        {"C2H4", {{{6, 0, 2}, {1, 0, 4}}}, 1},
        {"C6H6", {{{6, 0, 6}, {1, 0, 6}}}, 4},
        {"C5H5N pyridine", {{{6, 0, 5}, {1, 0, 5}, {7, 0, 1}}}, 4},
        {"C6H5Br", {{{6, 0, 6}, {1, 0, 5}, {35, 0, 1}}}, 4},
        {"caffeine C8H10N4O2", {{{6, 0, 8}, {1, 0, 10}, {7, 0, 4}, {8, 0, 2}}}, 6},
        // The ion's own atoms, the charge not counted: even-electron ions are half-integer.
        {"caffeine [M+H]+ C8H11N4O2", {{{6, 0, 8}, {1, 0, 11}, {7, 0, 4}, {8, 0, 2}}, 1}, 5.5L},
        {"[13C]H4 labelled", {{{6, 13, 1}, {1, 0, 4}}}, 0},
        {"C6D6 as 2H", {{{6, 0, 6}, {1, 2, 6}}}, 4},
        {"PPh3 C18H15P", {{{6, 0, 18}, {1, 0, 15}, {15, 0, 1}}}, 12},
        {"Me3SiCl", {{{6, 0, 3}, {1, 0, 9}, {14, 0, 1}, {17, 0, 1}}}, 0},
        {"SO2 counts S as 2", {{{16, 0, 1}, {8, 0, 2}}}, 1},
        {"ferrocene: Fe has no valence", {{{6, 0, 10}, {1, 0, 10}, {26, 0, 1}}}, std::nullopt},
        {"argon", {{{18, 0, 1}}}, std::nullopt},
        {"no Fe atoms at all", {{{6, 0, 2}, {1, 0, 6}, {26, 0, 0}}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rdbe(c.composition), c.expected);
    }
    EXPECT_EQ(rdbeValence(0), std::nullopt);
    EXPECT_EQ(rdbeValence(200), std::nullopt);
}

}  // namespace
}  // namespace molarix
