/*
 * Checks that peakListLine turns an index and a peak's mass and abundance into one fixed-column
 * text line, comparing the whole line exactly for each case.
 */
#include "engine/isotopes/peak_list.h"

#include <gtest/gtest.h>

namespace molarix {
namespace {

TEST(PeakList, Lines) {
    struct Case {
        int index;
        long double masse;
        long double haeufigkeit;
        std::string line;
    } cases[] = {
        {1, 18.0106L, 100.0L, " 1:  18.011  100.000000"},
        {12, 2.5L, 0.0000004L, "12:   2.500    0.000000"},
        // Wider numbers push the columns right; the line stops at 30 characters.
        {100, 1234.5678L, 99.1234564L, "100:  1234.568   99.123456"},
        {999, 123456.789L, 100.0L, "999:  123456.789  100.000000"},
        {1000, 1234567.891L, 100.0L, "1000:  1234567.891  100.000000"},
        {1000, 12345678.9L, 100.0L, "1000:  12345678.900  100.00000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Masses print with three decimals and abundances with six, so 18.0106 becomes 18.011 and
        // 0.0000004 becomes 0.000000.
        EXPECT_EQ(peakListLine(c.index, peak{c.masse, c.haeufigkeit}), c.line);
    }
}

}  // namespace
}  // namespace molarix
