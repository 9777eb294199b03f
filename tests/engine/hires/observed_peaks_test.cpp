// Reading pasted or filed peak lists: separators, decimal marks, headers, line ends.

#include "engine/hires/observed_peaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molarix {
namespace {

TEST(ObservedPeaks, ReadsEveryUsualSpelling) {
    struct Case {
        const char* text;
        double mz;
        double intensity;
    };
    const Case cases[] = {
        {"195.0877\t100", 195.0877, 100},
        {"195,0877\t100,5", 195.0877, 100.5},
        {"195,0877;100", 195.0877, 100},
        {"195.0877;100", 195.0877, 100},
        {"195.0877,100", 195.0877, 100},
        {"195.0877, 100.25", 195.0877, 100.25},
        {"195.0877 100", 195.0877, 100},
        {"  195.0877    12.5e1  ", 195.0877, 125},
        {"195,0877 100", 195.0877, 100},
        {"195,100", 195, 100},
        {"195 100", 195, 100},
        {"195.0877\t100\t45000\tnoise", 195.0877, 100},
        {"+195.0877;0", 195.0877, 0},
        {" 195,0877 ; 100,5 ", 195.0877, 100.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ObservedPeakList list = readObservedPeaks(c.text);
        ASSERT_EQ(list.peaks.size(), 1u);
        EXPECT_DOUBLE_EQ(list.peaks[0].mz, c.mz);
        EXPECT_DOUBLE_EQ(list.peaks[0].intensity, c.intensity);
        EXPECT_EQ(list.skippedLines, 0u);
    }
}

TEST(ObservedPeaks, SkipsWhatIsNoPeak) {
    for (const char* text :
         {"m/z\tIntensität", "Masse;Intensität", "195.0877", "195.0877;", "abc 100",
          "195.08.77 100", "1,234.5;100", "-195.0877 100", "195.0877 -3", "0 100", "inf 100",
          "195.0877 nan", "195.0877,,100", "195.0877x 100", "# comment 1 2"}) {
        SCOPED_TRACE(text);
        const ObservedPeakList list = readObservedPeaks(text);
        EXPECT_TRUE(list.peaks.empty());
        EXPECT_EQ(list.skippedLines, 1u);
        EXPECT_EQ(list.skippedLineNumbers, std::vector<std::size_t>{1});
    }
}

TEST(ObservedPeaks, ReadsAFileWithHeaderBlankLinesAndAnyLineEnd) {
    const std::string text =
        "Spektrum 12\r\n"
        "m/z;Intensität\r\n"
        "195,0877;100\r\n"
        "\r\n"
        "   \t \r\n"
        "196,0907;9,1\n"
        "197.0931;0.8\r"
        "Ende\n"
        "198 0,05";
    const ObservedPeakList list = readObservedPeaks(text);
    ASSERT_EQ(list.peaks.size(), 4u);
    const double expected[][2] = {{195.0877, 100}, {196.0907, 9.1}, {197.0931, 0.8}, {198, 0.05}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(list.peaks[i].mz, expected[i][0]);
        EXPECT_DOUBLE_EQ(list.peaks[i].intensity, expected[i][1]);
    }
    EXPECT_EQ(list.skippedLines, 3u);
    EXPECT_EQ(list.skippedLineNumbers, (std::vector<std::size_t>{1, 2, 8}));
    EXPECT_TRUE(readObservedPeaks("").peaks.empty());
    EXPECT_EQ(readObservedPeaks(std::string("1\0002 3", 5)).skippedLines, 1u);
}

}  // namespace
}  // namespace molarix
