// Centroids against their definition: lines closer than the FWHM (at the running centroid)
// merge into one at their probability-weighted m/z.

#include "engine/hires/centroids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hires/fine_structure.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

struct Expected {
    double mz;
    double intensity;
    std::size_t lineCount;
};

TEST(Centroids, MergeLinesCloserThanTheFwhm) {
    struct Case {
        const char* name;
        std::vector<FinePeak> lines;
        Resolution resolution;
        std::vector<Expected> expected;
    };
    const Resolution fwhm1{0, 1.0};
    const Case cases[] = {
        {"one line", {{100, 0.5}}, fwhm1, {{100, 100, 1}}},
        {"equal lines 0.9 FWHM apart", {{100, 1}, {100.9, 1}}, fwhm1, {{100.45, 100, 2}}},
        {"equal lines 1.1 FWHM apart",
         {{100, 1}, {101.1, 1}},
         fwhm1,
         {{100, 100, 1}, {101.1, 100, 1}}},
        {"exactly one FWHM apart stay apart",
         {{100, 1}, {101, 1}},
         fwhm1,
         {{100, 100, 1}, {101, 100, 1}}},
        {"weighted by probability",
         {{100, 0.1}, {100.5, 0.3}, {103, 0.2}},
         fwhm1,
         {{100.375, 100, 2}, {103, 50, 1}}},
        // 0 and 0.6 merge (centroid 0.3); 1.2 is 0.9 from it and joins (centroid 0.6); 1.8
        // is 1.2 from that and opens the next.
        {"a chain joins while near the running centroid",
         {{100, 1}, {100.6, 1}, {101.2, 1}, {101.8, 1}},
         fwhm1,
         {{100.6, 100, 3}, {101.8, 100.0 / 3, 1}}},
        {"FWHM m/R: 0.01 at 1000 with R 100000",
         {{1000, 1}, {1000.009, 1}, {1000.03, 2}},
         Resolution{100'000, 0},
         {{1000.0045, 100, 2}, {1000.03, 100, 1}}},
        {"FWHM m/R: 0.011 apart at 1000 stay apart",
         {{1000, 1}, {1000.011, 1}},
         Resolution{100'000, 0},
         {{1000, 100, 1}, {1000.011, 100, 1}}},
        {"no lines", {}, fwhm1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Centroid> result = centroids(c.lines, c.resolution);
        ASSERT_EQ(result.size(), c.expected.size());
        std::size_t first = 0;
        for (std::size_t i = 0; i < result.size(); ++i) {
            EXPECT_NEAR(result[i].mz, c.expected[i].mz, 1e-9);
            EXPECT_NEAR(result[i].intensity, c.expected[i].intensity, 1e-9);
            EXPECT_EQ(result[i].lineCount, c.expected[i].lineCount);
            EXPECT_EQ(result[i].firstLine, first);
            first += result[i].lineCount;
        }
    }
}

// Reference centroids of an independent calculator at FWHM 0.5 u; its isotope data differ
// slightly from the fixture's (2 ppm apart at M+3), so exactness comes from the lines: each
// centroid is the probability-weighted mean of the lines of its nominal mass.
TEST(Centroids, BromobenzeneAtHalfAMassUnit) {
    const PseTabelle pse = testing::fixturePse();
    Composition c;
    c.entries = {{6, 0, 6}, {1, 0, 5}, {35, 0, 1}};
    FineStructureOptions options;
    options.relativeThreshold = 1e-9;
    const FineStructureResult fine = fineStructure(c, pse, options);
    ASSERT_EQ(fine.status, FineStatus::ok);
    const std::vector<Centroid> result = centroids(fine.structure.peaks(), Resolution{0, 0.5});
    const double expected[] = {155.9575, 156.9609, 157.9554, 158.9586};
    ASSERT_GE(result.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(result[i].mz, expected[i], 3e-4) << i;
    for (const Centroid& ce : result) {
        long double sum = 0, weighted = 0;
        for (const FinePeak& p : fine.structure.peaks()) {
            if (std::abs(p.mz - ce.mz) < 0.25) {
                sum += p.probability;
                weighted += static_cast<long double>(p.probability) * p.mz;
            }
        }
        EXPECT_NEAR(ce.probability, static_cast<double>(sum), 1e-12);
        EXPECT_NEAR(ce.mz, static_cast<double>(weighted / sum), 1e-9);
    }
}

}  // namespace
}  // namespace molarix
