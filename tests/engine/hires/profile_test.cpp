// The profile against its definition: the normalised sum of Gaussians of FWHM w,
// 100·Σ p·exp(−4 ln2 (x − m)²/w²) / max, sampled only near the lines.

#include "engine/hires/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/hires/fine_structure.h"

namespace molarix {
namespace {

double gaussianSum(const std::vector<FinePeak>& lines, double x, const Resolution& r) {
    double sum = 0;
    for (const FinePeak& l : lines) {
        const double d = (x - l.mz) / r.fwhmAt(l.mz);
        sum += l.probability * std::exp(-4 * std::numbers::ln2 * d * d);
    }
    return sum;
}

// The profile's value at x, linear between its points.
double interpolated(const Profile& p, double x) {
    const auto it = std::lower_bound(p.points.begin(), p.points.end(), x,
                                     [](const ProfilePoint& q, double m) { return q.mz < m; });
    if (it == p.points.begin() || it == p.points.end()) return 0;
    const ProfilePoint& b = *it;
    const ProfilePoint& a = *(it - 1);
    return a.intensity + (b.intensity - a.intensity) * (x - a.mz) / (b.mz - a.mz);
}

std::vector<ProfilePoint> apexes(const Profile& p) {
    std::vector<ProfilePoint> result;
    for (std::size_t k = 1; k + 1 < p.points.size(); ++k) {
        if (p.points[k].intensity > p.points[k - 1].intensity &&
            p.points[k].intensity >= p.points[k + 1].intensity) {
            result.push_back(p.points[k]);
        }
    }
    return result;
}

TEST(Profile, SingleLineIsHalfHighHalfAWidthFromItsApex) {
    for (const Resolution r : {Resolution{0, 0.01}, Resolution{20'000, 0}}) {
        const std::vector<FinePeak> line = {{500, 0.3}};
        const double w = r.fwhmAt(500);
        SCOPED_TRACE(w);
        const Profile p = profile(line, r);
        ASSERT_EQ(p.segments.size(), 1u);
        EXPECT_NEAR(p.points.front().mz, 500 - 3 * w, 1e-12);
        EXPECT_NEAR(p.points.back().mz, 500 + 3 * w, 1e-12);
        // Every point on the curve, the apex among them.
        for (const ProfilePoint& q : p.points) {
            EXPECT_NEAR(q.intensity, 100 * gaussianSum(line, q.mz, r) / 0.3, 1e-9);
        }
        const std::vector<ProfilePoint> top = apexes(p);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_NEAR(top[0].mz, 500, 1e-9);
        EXPECT_NEAR(top[0].intensity, 100, 1e-9);
        EXPECT_NEAR(interpolated(p, 500 - w / 2), 50, 0.1);
        EXPECT_NEAR(interpolated(p, 500 + w / 2), 50, 0.1);
        EXPECT_NEAR(interpolated(p, 500 + w), 6.25, 0.1);
    }
}

// Two equal Gaussians show a dip between them once they are more than 2σ = FWHM/√(2 ln 2)
// (0.849 FWHM) apart: one FWHM apart the middle is at 2·½ against 1 + 1/16 at the lines.
TEST(Profile, TwoEqualLinesSeparateBeyondTwoSigma) {
    const Resolution r{0, 0.01};
    struct Case {
        double apartInFwhm;
        std::size_t apexCount;
    };
    for (const Case c :
         {Case{0.5, 1}, Case{0.8, 1}, Case{0.84, 1}, Case{0.86, 2}, Case{1.0, 2}, Case{2.0, 2}}) {
        SCOPED_TRACE(c.apartInFwhm);
        const std::vector<FinePeak> lines = {{300, 1}, {300 + c.apartInFwhm * 0.01, 1}};
        const Profile p = profile(lines, r, ProfileOptions{64, 3.0, 200'000});
        const std::vector<ProfilePoint> top = apexes(p);
        EXPECT_EQ(top.size(), c.apexCount);
        // The middle against the highest value of a dense evaluation.
        double highest = 0;
        for (int k = 0; k <= 100'000; ++k) {
            highest = std::max(highest, gaussianSum(lines, 299.98 + k * 0.06 / 100'000, r));
        }
        const double middle = 300 + c.apartInFwhm * 0.005;
        EXPECT_NEAR(interpolated(p, middle), 100 * gaussianSum(lines, middle, r) / highest, 0.01);
        for (const ProfilePoint& q : top) EXPECT_NEAR(q.intensity, 100, 1e-6);
    }
}

// Lines of caffeine [M+H]+ at M+1 (the m/z and intensities an independent calculator gives):
// the apexes it reports at three widths.
TEST(Profile, CaffeineMPlusOneApexesAtThreeWidths) {
    const std::vector<FinePeak> lines = {
        {196.084687, 1.461}, {196.091007, 8.653}, {196.091869, 0.076}, {196.093929, 0.127}};
    struct Case {
        double fwhm;
        std::vector<double> apexMz;
    };
    const Case cases[] = {
        {0.001, {196.0847, 196.0910, 196.0939}}, {0.003, {196.0847, 196.0910}}, {0.01, {196.0907}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fwhm);
        const std::vector<ProfilePoint> top = apexes(profile(lines, Resolution{0, c.fwhm}));
        ASSERT_EQ(top.size(), c.apexMz.size());
        for (std::size_t i = 0; i < top.size(); ++i) EXPECT_NEAR(top[i].mz, c.apexMz[i], 5e-5);
    }
}

TEST(Profile, FollowsTheSumOfManyLines) {
    // A cluster of lines at various distances, some closer than FWHM/64 (combined), and one
    // far away (a second segment, nothing sampled in between).
    const Resolution r{100'000, 0};  // FWHM 0.01 at 1000
    std::vector<FinePeak> lines;
    for (int k = 0; k < 40; ++k) {
        lines.push_back({1000 + 0.0007 * k + 0.00002 * (k % 3), 0.2 + 0.1 * ((k * 7) % 5)});
    }
    lines.push_back({1003.5, 1.5});
    const Profile p = profile(lines, r);
    ASSERT_EQ(p.segments.size(), 2u);
    double highest = 0;
    for (const ProfilePoint& q : p.points) highest = std::max(highest, gaussianSum(lines, q.mz, r));
    for (const ProfilePoint& q : p.points) {
        EXPECT_NEAR(q.intensity, 100 * gaussianSum(lines, q.mz, r) / highest, 0.02);
    }
    EXPECT_TRUE(
        std::is_sorted(p.points.begin(), p.points.end(),
                       [](const ProfilePoint& a, const ProfilePoint& b) { return a.mz < b.mz; }));
    const ProfileSegment& second = p.segments[1];
    EXPECT_EQ(second.first, p.segments[0].count);
    EXPECT_GT(p.points[second.first].mz, 1003.5 - 3.1 * 0.035);
    EXPECT_LT(p.points[second.first - 1].mz, 1000.03 + 3.1 * 0.01);
    EXPECT_NEAR(p.points[second.first].intensity, 0, 1e-6);
}

TEST(Profile, PointCountStaysBounded) {
    // Lines spread over 1000 u each alone: 16 points per FWHM over ±3 FWHM, per line.
    std::vector<FinePeak> lines;
    for (int k = 0; k < 50; ++k) lines.push_back({100.0 + 20 * k, 1});
    const Profile p = profile(lines, Resolution{0, 0.01});
    EXPECT_EQ(p.segments.size(), 50u);
    EXPECT_LE(p.points.size(), 50u * (6 * 16 + 3));
    ProfileOptions few;
    few.maxPoints = 1000;
    const Profile q = profile(lines, Resolution{0, 0.01}, few);
    EXPECT_LE(q.points.size(), 1000u + 2 * 50u);  // each segment's last point and apex
    EXPECT_TRUE(profile({}, Resolution{}).points.empty());
}

}  // namespace
}  // namespace molarix

namespace molarix {
namespace {

TEST(Profile, NoWidthNoProfile) {
    const std::vector<FinePeak> lines = {{500, 1}};
    for (const Resolution r : {Resolution{0, 0}, Resolution{-5, 0}, Resolution{0, -0.1}}) {
        const Profile p = profile(lines, r);
        EXPECT_TRUE(p.points.empty());
        EXPECT_TRUE(p.segments.empty());
    }
    // A margin of 0 samples the lines themselves.
    const Profile p = profile(lines, Resolution{0, 0.01}, ProfileOptions{16, -1, 1000});
    ASSERT_EQ(p.points.size(), 1u);
    EXPECT_DOUBLE_EQ(p.points[0].intensity, 100);
}

}  // namespace
}  // namespace molarix
