// The bar plot of the molecule page.

#include "engine/isotopes/mass_peak_plot.h"

#include <gtest/gtest.h>

namespace molarix {
namespace {

Peaktabelle table(std::initializer_list<std::pair<long double, long double>> peaks) {
    Peaktabelle t;
    int i = 1;
    for (auto [m, h] : peaks) t[i++] = peak{Real48(m), h};
    return t;
}

TEST(MassPeakPlot, GeometryAtTheLayoutSize) {
    struct Case {
        const char* name;
        Peaktabelle peaks;
        std::vector<PlotLine> lines;
    };
    const Case cases[] = {
        // span 3, step 53: bars at 26 and 133, 121 and 60 pixels high.
        {"TwoPeaks",
         table({{100.0L, 100}, {102.0L, 50}}),
         {{kRed, 26, 151, 26, 30},
          {kRed, 133, 151, 133, 91},
          {kGreen, 26, 161, 26, 154},
          {kGreen, 133, 161, 133, 154},
          {kGreen, 26, 154, 133, 154}}},
        {"OnePeak",
         table({{523.7L, 100}}),
         {{kRed, 80, 151, 80, 30}, {kGreen, 80, 161, 80, 154}, {kGreen, 80, 154, 80, 154}}},
        {"Empty", Peaktabelle{}, {}},
        {"AtTenThousand", table({{10000.0L, 100}}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(massPeakPlot(c.peaks, 0, 0, 181, 165), c.lines);
    }
}

// The scale a picture's labels are put by stands where the plot's bars do: a mark with the
// peak's mass over each red bar, the bars' foot, and the height of the 100 % bar.
TEST(MassPeakPlot, ScaleNamesEveryBar) {
    const Peaktabelle peaks =
        table({{180.0L, 100}, {181.0L, 6.7L}, {182.0L, 1.2L}, {183.0L, 0.1L}});
    const std::vector<PlotLine> lines = massPeakPlot(peaks, 0, 0, 181, 165);
    const PlotScale scale = massPeakScale(peaks, 0, 0, 181, 165);
    std::vector<PlotLine> bars;
    for (const PlotLine& l : lines) {
        if (l.colour == kRed) bars.push_back(l);
    }
    ASSERT_EQ(scale.marks.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scale.marks[i].x, bars[i].x1);
        EXPECT_EQ(scale.marks[i].masse, 180.0L + static_cast<long double>(i));
        EXPECT_EQ(bars[i].y1, scale.baseline);
    }
    EXPECT_EQ(bars[0].y1 - bars[0].y2, scale.fullHeight);  // the 100 % peak
    EXPECT_TRUE(massPeakScale(Peaktabelle{}, 0, 0, 181, 165).marks.empty());
}

// More peaks than the hundred x positions the plot once kept: every one is drawn.
TEST(MassPeakPlot, PatternOfMoreThanHundredPeaksIsDrawnInFull) {
    Peaktabelle t;
    for (int i = 1; i <= 150; ++i) t[i] = peak{Real48(1000.0L + i), 50};
    const std::vector<PlotLine> lines = massPeakPlot(t, 0, 0, 181, 165);
    ASSERT_EQ(lines.size(), 301u);  // 150 bars, 150 ticks, the axis
    // span 150, step 1; peak i at trunc((i - 1) / 150 * 161) + 0.
    for (int i = 1; i <= 150; ++i) {
        const int x = static_cast<int>((i - 1) * 161 / 150);
        EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)].x1, x) << i;
        EXPECT_EQ(lines[static_cast<std::size_t>(149 + i)].x1, x) << i;
    }
    EXPECT_EQ(lines.back(), (PlotLine{kGreen, 0, 154, 159, 154}));
}

}  // namespace
}  // namespace molarix
