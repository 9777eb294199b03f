// The geometry of the comparison plot.

#include "engine/isotopes/comparison_plot.h"

#include <gtest/gtest.h>

namespace molarix {
namespace {

SpectrumState rows(std::initializer_list<std::pair<long double, long double>> abundances) {
    SpectrumState s;
    int i = 0;
    for (auto [a, b] : abundances) {
        ++i;
        s.vergleichexp[i] = peak{Real48(a > 0 ? 100 + i : 0), a};
        s.vergleichsim[i] = peak{Real48(b > 0 ? 100 + i : 0), b};
    }
    s.vergleichzeilen = i;
    return s;
}

TEST(ComparisonPlot, ThreeRowsAtTheStoredWindowSize) {
    // 193 x 616: P = 536, Q = 183, S = 45, baseline 576; 50 % rises 268 pixels.
    const SpectrumState s = rows({{100, 50}, {0, 100}, {0, 0}});
    const std::vector<PlotLine> want = {
        {kRed, 29, 576, 29, 40},      {kBlue, 35, 576, 35, 308},  {kGreen, 32, 576, 32, 581},
        {kBlue, 80, 576, 80, 40},     {kGreen, 77, 576, 77, 581},  // row 2: calculated only
        {kGreen, 122, 576, 122, 581},                              // row 3: the tick alone
        {kGreen, 27, 576, 122, 576},  {kGreen, 27, 576, 27, 581}, {kGreen, 122, 576, 122, 581},
    };
    EXPECT_EQ(comparisonPlot(s, 193, 616), want);
}

// The scale a picture's labels are put by: each row's tick with the row's mass, observed
// or else calculated, the baseline and the height of a 100 % bar.
TEST(ComparisonPlot, ScaleStandsOnTheRowsTicks) {
    const SpectrumState s = rows({{100, 50}, {0, 100}, {30, 0}});
    const PlotScale scale = comparisonScale(s, 193, 616);
    EXPECT_EQ(scale.baseline, 576);
    EXPECT_EQ(scale.fullHeight, 536);  // row 1's observed 100 % bar: 576 up to 40
    ASSERT_EQ(scale.marks.size(), 3u);
    const int ticks[] = {32, 77, 122};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scale.marks[i].x, ticks[i]);
        EXPECT_EQ(scale.marks[i].masse, 101.0L + static_cast<long double>(i));
    }
    EXPECT_TRUE(comparisonScale(SpectrumState{}, 193, 616).marks.empty());
}

TEST(ComparisonPlot, NothingWithoutRowsAndAllOnSevenTenThirteenWhenSlotsVanish) {
    EXPECT_TRUE(comparisonPlot(SpectrumState{}, 193, 616).empty());

    // 20 rows in a plot 10 pixels wide: S = 0.
    SpectrumState s;
    for (int i = 1; i <= 20; ++i) {
        s.vergleichexp[i].haeufigkeit = 10;
        s.vergleichsim[i].haeufigkeit = 10;
    }
    s.vergleichzeilen = 20;
    int red = 0, blue = 0, rowTicks = 0;
    for (const PlotLine& l : comparisonPlot(s, 20, 200)) {
        red += l.colour == kRed && l.x1 == 7 && l.x2 == 7;
        blue += l.colour == kBlue && l.x1 == 13 && l.x2 == 13;
        rowTicks += l.colour == kGreen && l.x1 == 10 && l.x2 == 10 && l.y1 == 160;
    }
    EXPECT_EQ(red, 20);
    EXPECT_EQ(blue, 20);
    EXPECT_EQ(rowTicks, 21);  // 20 rows and the axis end at the last slot's centre
}

TEST(ComparisonPlot, AbundancesAboveHundredRiseAboveThePlot) {
    // One row: S = 91, the slot centre at 55.
    const SpectrumState s = rows({{400, 0}});
    const std::vector<PlotLine> lines = comparisonPlot(s, 193, 616);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], (PlotLine{kRed, 52, 576, 52, 576 - 4 * 536}));
}

}  // namespace
}  // namespace molarix
