// The alignment of an observed spectrum with a calculated pattern: positions by nominal
// mass, base peaks, the shift, the fit, and the limits of the tables.

#include "engine/isotopes/spectrum_alignment.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace molarix {
namespace {

using Peaks = std::vector<std::pair<long double, long double>>;  // (mass, abundance)

void setObserved(SpectrumState& s, const Peaks& peaks) {
    s = SpectrumState{};
    int i = 1;
    for (auto [m, h] : peaks)
        s.beobachtet[i++] = peak{Real48(m), static_cast<long double>(Real48(h))};
    s.beobachtetindex = i;
}

Peaktabelle calculated(const Peaks& peaks) {
    Peaktabelle t;
    int i = 1;
    for (auto [m, h] : peaks) t[i++] = peak{Real48(m), h};
    return t;
}

// A row of the aligned columns; 0 where the row holds no peak.
struct Row {
    long double expMasse, expH, simMasse, simH;
};

struct AlignCase {
    const char* name;
    Peaks observed;
    Peaks pattern;
    int rows;                   // vergleichzeilen
    std::vector<Row> expected;  // rows 1..rows
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class Alignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, RowsMatch) {
    const AlignCase& c = GetParam();
    SpectrumState s;
    setObserved(s, c.observed);
    ausrichten(s, calculated(c.pattern));
    ASSERT_EQ(s.vergleichzeilen, c.rows);
    ASSERT_EQ(static_cast<int>(c.expected.size()), c.rows);
    // The fit, summed here from the expected rows.
    long double sum = 0;
    for (int i = 1; i <= kAlignedRows; ++i) {
        SCOPED_TRACE(i);
        const Row want =
            i <= c.rows ? c.expected[static_cast<std::size_t>(i - 1)] : Row{0, 0, 0, 0};
        const peak& e = s.vergleichexp[i];
        const peak& m = s.vergleichsim[i];
        EXPECT_EQ(static_cast<long double>(e.masse),
                  static_cast<long double>(Real48(want.expMasse)));
        EXPECT_NEAR(e.haeufigkeit, want.expH, 1e-12L);
        EXPECT_EQ(static_cast<long double>(m.masse),
                  static_cast<long double>(Real48(want.simMasse)));
        EXPECT_NEAR(m.haeufigkeit, want.simH, 1e-12L);
        sum += (want.expH - want.simH) * (want.expH - want.simH);
    }
    EXPECT_NEAR(abweichung(s), sum, 1e-9L);
}

const AlignCase kCases[] = {
    {"SameMassesNoShift",
     {{35, 100}, {37, 32}},
     {{35.0L, 100}, {37.0L, 31.96L}},
     3,
     {{35, 100, 35, 100}, {0, 0, 0, 0}, {37, 32, 37, 31.96L}}},
    // Observed base at position 3, calculated base at 5: the observed column moves down 2.
    {"ObservedShiftedDownByTwo",
     {{158, 51}, {160, 100}, {162, 49}},
     {{156, 10}, {158, 50}, {160, 100}, {162, 50}, {164, 10}},
     9,
     {{0, 0, 156, 10},
      {0, 0, 0, 0},
      {158, 51, 158, 50},
      {0, 0, 0, 0},
      {160, 100, 160, 100},
      {0, 0, 0, 0},
      {162, 49, 162, 50},
      {0, 0, 0, 0},
      {0, 0, 164, 10}}},
    // The calculated base is the second peak but lies on position 3: the shift uses 3.
    {"GapsInPatternUsePositionNotIndex",
     {{159, 40}, {160, 100}, {161, 40}},
     {{158, 50}, {160, 100}, {162, 50}},
     5,
     {{0, 0, 158, 50}, {159, 40, 0, 0}, {160, 100, 160, 100}, {161, 40, 0, 0}, {0, 0, 162, 50}}},
    // A calculated base further down than the observed one moves the calculated column.
    {"CalculatedShiftedDown",
     {{100, 30}, {101, 60}, {102, 100}},
     {{102, 100}, {103, 20}},
     4,
     {{100, 30, 0, 0}, {101, 60, 0, 0}, {102, 100, 102, 100}, {0, 0, 103, 20}}},
    {"ScaleOfFiftyBecomesHundred",
     {{35, 50}, {37, 16}},
     {{35, 100}, {37, 32}},
     3,
     {{35, 100, 35, 100}, {0, 0, 0, 0}, {37, 32, 37, 32}}},
    {"SameMassTwiceLaterWins",
     {{35, 100}, {37, 20}, {37, 30}},
     {{35, 100}, {37, 30}},
     3,
     {{35, 100, 35, 100}, {0, 0, 0, 0}, {37, 30, 37, 30}}},
    {"LighterThanFirstIsLeftOut",
     {{36, 100}, {35, 50}},
     {{36, 100}},
     2,
     {{36, 100, 36, 100}, {0, 0, 0, 0}}},
    // 2.5 above the first rounds to 2 (position 3), 3.5 to 4 (position 5).
    {"HalvesRoundToEven",
     {},
     {{70.0L, 100}, {72.5L, 50}, {73.5L, 20}},
     5,
     {{0, 0, 70, 100}, {0, 0, 0, 0}, {0, 0, 72.5L, 50}, {0, 0, 0, 0}, {0, 0, 73.5L, 20}}},
    {"EmptyPatternKeepsObservedPositions",
     {{100, 40}, {102, 80}},
     {},
     3,
     {{100, 50, 0, 0}, {0, 0, 0, 0}, {102, 100, 0, 0}}},
    {"BothEmpty", {}, {}, 0, {}},
    // Observed base on position 5, calculated base on 1: the calculated column moves down
    // 4 rows, and the rows reach its last peak on row 9, beyond the index estimate of 5.
    {"ShiftCountsIntoTheRows",
     {{66, 2}, {68, 10}, {70, 100}},
     {{69.938L, 100}, {71.935L, 63.9L}, {73.932L, 10.2L}},
     9,
     {{66, 2, 0, 0},
      {0, 0, 0, 0},
      {68, 10, 0, 0},
      {0, 0, 0, 0},
      {70, 100, 69.938L, 100},
      {0, 0, 0, 0},
      {0, 0, 71.935L, 63.9L},
      {0, 0, 0, 0},
      {0, 0, 73.932L, 10.2L}}},
    // The other way round: the observed column moves down and its last peak sets the rows.
    {"ObservedShiftCountsIntoTheRows",
     {{70, 100}, {72, 30}, {74, 5}},
     {{66, 2}, {68, 10}, {70, 100}},
     9,
     {{0, 0, 66, 2},
      {0, 0, 0, 0},
      {0, 0, 68, 10},
      {0, 0, 0, 0},
      {70, 100, 70, 100},
      {0, 0, 0, 0},
      {72, 30, 0, 0},
      {0, 0, 0, 0},
      {74, 5, 0, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Alignment, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Alignment, TheExampleFitIsSixteenTenThousandths) {
    SpectrumState s;
    setObserved(s, {{35, 100}, {37, 32}});
    ausrichten(s, calculated({{35.0L, 100}, {37.0L, 31.96L}}));
    EXPECT_NEAR(abweichung(s), 0.0016L, 1e-10L);
}

TEST(SpectrumValues, MeanAndBaseFromTheFirstTwentyFiveOnly) {
    SpectrumState s;
    setObserved(s, {});
    spektrumwerte(s);
    EXPECT_EQ(static_cast<long double>(s.maxbeobachtet), 1.0L);
    EXPECT_EQ(static_cast<long double>(s.mittelmasse), 0.0L);

    // The same spectrum on two scales has the same mean mass.
    setObserved(s, {{35, 50}, {37, 16}});
    spektrumwerte(s);
    EXPECT_EQ(static_cast<long double>(s.maxbeobachtet), 50.0L);
    const long double halfScale = s.mittelmasse;
    setObserved(s, {{35, 100}, {37, 32}});
    spektrumwerte(s);
    EXPECT_EQ(halfScale, static_cast<long double>(s.mittelmasse));
    EXPECT_EQ(static_cast<long double>(s.mittelmasse),
              static_cast<long double>(Real48((35.0L * 100 + 37.0L * 32) / 132.0L)));

    // Entry 26 is aligned and scaled, but takes no part in the base or the mean.
    Peaks many;
    for (int i = 0; i < 25; ++i) many.push_back({100.0L + i, 10});
    many.push_back({125, 40});
    setObserved(s, many);
    ausrichten(s, calculated({}));
    EXPECT_EQ(static_cast<long double>(s.maxbeobachtet), 10.0L);
    EXPECT_EQ(static_cast<long double>(s.mittelmasse), 112.0L);
    EXPECT_EQ(s.vergleichzeilen, 26);
    EXPECT_NEAR(s.vergleichexp[26].haeufigkeit, 400.0L, 1e-12L);
    // The base is the last of the tied entries 1..25: entry 25 on position 25.
    EXPECT_NEAR(s.vergleichexp[25].haeufigkeit, 100.0L, 1e-12L);
}

// The tables keep their sizes: what would lie beyond them is not written, and the rows
// stop at the 250th.
TEST(AlignmentLimits, FarObservedPeakIsNotWrittenPastTheBins) {
    SpectrumState s;
    setObserved(s, {{100, 100}, {450, 50}});  // position 351
    const Ausrichtung a = ausrichten(s, calculated({{100, 100}}));
    EXPECT_EQ(a.beobachtetAusserhalb, std::vector<int>{2});
    EXPECT_TRUE(a.berechnetAusserhalb.empty());
    EXPECT_EQ(s.vergleichzeilen, kAlignedRows);
    EXPECT_EQ(static_cast<long double>(s.vergleichexp[1].masse), 100.0L);
    for (int i = 2; i <= kAlignedRows; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<long double>(s.vergleichexp[i].masse), 0.0L);
        EXPECT_EQ(static_cast<long double>(s.vergleichsim[i].masse), 0.0L);
    }
}

TEST(AlignmentLimits, ShiftBeyondTheRowsStopsAtTheLastRow) {
    SpectrumState s;
    // Observed base on position 300, calculated base on 1: the pattern would start on 300.
    setObserved(s, {{100, 10}, {399, 100}});
    const Ausrichtung a = ausrichten(s, calculated({{50, 100}, {51, 50}}));
    // Neither the observed base nor the shifted pattern fits: all three are reported.
    EXPECT_EQ(a.beobachtetAusserhalb, std::vector<int>{2});
    EXPECT_EQ(a.berechnetAusserhalb, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.vergleichzeilen, kAlignedRows);
    EXPECT_NEAR(s.vergleichexp[1].haeufigkeit, 10.0L, 1e-12L);
    for (int i = 1; i <= kAlignedRows; ++i) {
        EXPECT_EQ(static_cast<long double>(s.vergleichsim[i].masse), 0.0L) << i;
    }
}

TEST(AlignmentLimits, LongPatternFillsTheRowsThatFit) {
    Peaks pattern;
    for (int i = 0; i < 400; ++i) pattern.push_back({200.0L + i, i == 0 ? 100 : 50});
    SpectrumState s;
    setObserved(s, {});
    const Ausrichtung a = ausrichten(s, calculated(pattern));
    EXPECT_EQ(s.vergleichzeilen, kAlignedRows);
    EXPECT_EQ(static_cast<long double>(s.vergleichsim[kAlignedRows].masse), 449.0L);
    ASSERT_EQ(a.berechnetAusserhalb.size(), 150u);
    EXPECT_EQ(a.berechnetAusserhalb.front(), 251);
    EXPECT_EQ(a.berechnetAusserhalb.back(), 400);
}

// A peak 260 mass units above the first observed one lies on row 261: it is left out of
// the table and the sum, and reported; the rows that fit are all there.
TEST(AlignmentLimits, ObservedPeakBeyondTheRowsIsReported) {
    SpectrumState s;
    setObserved(s, {{12, 100}, {13, 1}, {272, 50}});
    const Ausrichtung a = ausrichten(s, calculated({{12, 100}, {13.003L, 1.08L}}));
    EXPECT_EQ(s.vergleichzeilen, kAlignedRows);
    EXPECT_EQ(a.beobachtetAusserhalb, std::vector<int>{3});
    EXPECT_TRUE(a.berechnetAusserhalb.empty());
    EXPECT_FALSE(a.vollstaendig());
    EXPECT_NEAR(abweichung(s), (1 - 1.08L) * (1 - 1.08L), 1e-9L);
    // The last row that fits takes part: the same peak one unit lighter is on row 250.
    setObserved(s, {{12, 100}, {261, 50}});
    EXPECT_TRUE(ausrichten(s, calculated({{12, 100}})).vollstaendig());
    EXPECT_NEAR(s.vergleichexp[kAlignedRows].haeufigkeit, 50.0L, 1e-12L);
}

// Every case of the table places everything.
TEST(AlignmentLimits, NothingIsReportedWhenEverythingFits) {
    for (const AlignCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SpectrumState s;
        setObserved(s, c.observed);
        EXPECT_TRUE(ausrichten(s, calculated(c.pattern)).vollstaendig());
    }
}

TEST(ObservedPeaks, AddRefusesZeroAndAFullTableWithoutWrapping) {
    SpectrumState s;
    EXPECT_FALSE(addObservedPeak(s, 0, Real48(10)));
    EXPECT_FALSE(addObservedPeak(s, 35, Real48(0)));
    EXPECT_FALSE(addObservedPeak(s, -3, Real48(10)));
    EXPECT_EQ(s.beobachtetindex, 1);
    for (int i = 1; i <= kObservedSize; ++i) {
        ASSERT_TRUE(addObservedPeak(s, 1000 + i, Real48(i))) << i;
    }
    // Past 255 the index went on counting; entry 256 is where it belongs.
    EXPECT_EQ(static_cast<long double>(s.beobachtet[256].masse), 1256.0L);
    EXPECT_EQ(s.beobachtetindex, kObservedSize + 1);
    EXPECT_FALSE(addObservedPeak(s, 5000, Real48(1)));
    EXPECT_EQ(s.beobachtetindex, kObservedSize + 1);
    EXPECT_EQ(static_cast<long double>(s.beobachtet[1].masse), 1001.0L);
    EXPECT_EQ(observedCount(s), kObservedSize);
}

TEST(ObservedPeaks, RemoveMovesTheLaterEntriesUp) {
    SpectrumState s;
    for (int m : {35, 36, 37}) addObservedPeak(s, m, Real48(m));
    removeObservedPeak(s, 2);
    EXPECT_EQ(observedCount(s), 2);
    EXPECT_EQ(static_cast<long double>(s.beobachtet[2].masse), 37.0L);
    EXPECT_EQ(static_cast<long double>(s.beobachtet[3].masse), 0.0L);
    EXPECT_EQ(s.beobachtetindex, 3);
    addObservedPeak(s, 40, Real48(1));
    EXPECT_EQ(static_cast<long double>(s.beobachtet[3].masse), 40.0L);

    // Removing from a full table clears the last place.
    SpectrumState full;
    for (int i = 1; i <= kObservedSize; ++i) addObservedPeak(full, i, Real48(1));
    removeObservedPeak(full, 1);
    EXPECT_EQ(static_cast<long double>(full.beobachtet[kObservedSize].masse), 0.0L);
    EXPECT_EQ(static_cast<long double>(full.beobachtet[kObservedSize - 1].masse), 300.0L);
}

}  // namespace
}  // namespace molarix
