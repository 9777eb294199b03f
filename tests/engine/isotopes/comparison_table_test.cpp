// The texts of the comparison table and of the observed-peak list.

#include "engine/isotopes/comparison_table.h"

#include <gtest/gtest.h>

namespace molarix {
namespace {

TEST(ComparisonTexts, RowsHeadingsAndSumForTheChlorineExample) {
    SpectrumState s;
    addObservedPeak(s, 35, Real48(100));
    addObservedPeak(s, 37, Real48(32));
    Peaktabelle t;
    t[1] = peak{Real48(35.0L), 100.0L};
    t[2] = peak{Real48(37.0L), 31.96L};
    ausrichten(s, t);
    const ComparisonTable table = comparisonTexts(s, Real48(70.906L), Real48(abweichung(s)));
    EXPECT_EQ(table.rowCount, 22);
    ASSERT_EQ(table.rows.size(), 5u);
    using R = std::array<std::string, 6>;
    // Mean mass (35*100 + 37*32) / 132 = 35.48...
    EXPECT_EQ(table.rows[0], (R{"Exp.", "  35.5", "", "Sim.", "  70.9", "Diff."}));
    EXPECT_EQ(table.rows[1], (R{" 1", "  35.0", "100.0", "  35.0", "100.0", "   0.00"}));
    EXPECT_EQ(table.rows[2], (R{" 2", "   0.0", "  0.0", "   0.0", "  0.0", "   0.00"}));
    EXPECT_EQ(table.rows[3], (R{" 3", "  37.0", " 32.0", "  37.0", " 32.0", "   0.04"}));
    EXPECT_EQ(table.rows[4], (R{"", "", "", "", "", "   0.00"}));
}

TEST(ComparisonTexts, NoObservedPeaksShowNegatedPatternAndLongTablesGrow) {
    SpectrumState s;
    Peaktabelle t;
    for (int i = 1; i <= 120; ++i) t[i] = peak{Real48(199.0L + i), i == 1 ? 100.0L : 2.5L};
    ausrichten(s, t);
    const long double sum = abweichung(s);
    EXPECT_NEAR(sum, 100.0L * 100 + 119 * 2.5L * 2.5L, 1e-9L);
    const ComparisonTable table = comparisonTexts(s, Real48(0), Real48(sum));
    EXPECT_EQ(table.rowCount, 122);
    EXPECT_EQ(table.rows[0][1], "   0.0");
    EXPECT_EQ(table.rows[1][5], "-100.00");
    EXPECT_EQ(table.rows[2][5], "  -2.50");
    // Row numbers from 100 on are shown in full.
    EXPECT_EQ(table.rows[99][0], "99");
    EXPECT_EQ(table.rows[100][0], "100");
    EXPECT_EQ(table.rows[120][3], " 319.0");
    EXPECT_EQ(table.rows[121][5], "10743.75");
}

TEST(ComparisonTexts, NumbersAreCutToTwelveCharacters) {
    SpectrumState s;
    addObservedPeak(s, 35, Real48(100));
    ausrichten(s, Peaktabelle{});
    const ComparisonTable table = comparisonTexts(s, Real48(1.0e15L), Real48(0));
    EXPECT_EQ(table.rows[0][4], "100000000000");  // 1000000000000000.0 cut
}

TEST(ObservedLine, MassAbundanceAndCuts) {
    struct Case {
        std::int64_t masse;
        long double h;
        std::string line;
    };
    const Case cases[] = {
        {35, 100, "     35   100.00000"},
        {158, 97.5L, "    158    97.50000"},
        {12345678901LL, 1, "1234567890     1.000"},  // mass cut to 10, line to 20
        {1, 123456.5L, "      1   123456.500"},      // abundance cut to 10
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(observedLine(c.masse, Real48(c.h)), c.line);
    }
}

}  // namespace
}  // namespace molarix
