#include "engine/hires/profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace molarix {

namespace {

constexpr double kFourLn2 = 4 * std::numbers::ln2;
constexpr double kCombineFraction = 1.0 / 64;  // lines closer than FWHM/64 are summed as one

struct Line {
    double mz;
    double height;
    double fwhm;
};

// The lines in m/z order with the close ones combined (see profile.h), as high as their
// probability relative to the largest (the curve is normalised anyway, and so no sum can
// overflow whatever scale the lines come in).
std::vector<Line> combinedLines(std::span<const FinePeak> lines, const Resolution& resolution) {
    std::vector<Line> result;
    double largest = 0;
    for (const FinePeak& l : lines) largest = std::max(largest, l.probability);
    if (!(largest > 0)) return result;
    const long double scale = 1.0L / largest;
    std::size_t i = 0;
    while (i < lines.size()) {
        const double limit = lines[i].mz + resolution.fwhmAt(lines[i].mz) * kCombineFraction;
        long double weight = 0;
        long double weightedMz = 0;
        std::size_t j = i;
        for (; j < lines.size() && (j == i || lines[j].mz < limit); ++j) {
            const long double p = lines[j].probability * scale;
            weight += p;
            weightedMz += p * lines[j].mz;
        }
        if (weight > 0) {
            const double mz = static_cast<double>(weightedMz / weight);
            result.push_back({mz, static_cast<double>(weight), resolution.fwhmAt(mz)});
        }
        i = j;
    }
    return result;
}

// The sum of the lines' Gaussians at x, over the lines within the margin: lines[from, to).
double sumAt(const std::vector<Line>& lines, std::size_t from, std::size_t to, double x) {
    double sum = 0;
    for (std::size_t k = from; k < to; ++k) {
        const double d = (x - lines[k].mz) / lines[k].fwhm;
        sum += lines[k].height * std::exp(-kFourLn2 * d * d);
    }
    return sum;
}

}  // namespace

Profile profile(std::span<const FinePeak> fineLines, const Resolution& resolution,
                const ProfileOptions& options) {
    Profile result;
    const std::vector<Line> lines = combinedLines(fineLines, resolution);
    if (lines.empty()) return result;

    double smallestFwhm = lines.front().fwhm;
    double widestFwhm = lines.front().fwhm;
    for (const Line& l : lines) {
        smallestFwhm = std::min(smallestFwhm, l.fwhm);
        widestFwhm = std::max(widestFwhm, l.fwhm);
    }
    if (!(smallestFwhm > 0) || !std::isfinite(widestFwhm)) return result;
    const double margin = std::max(0.0, options.marginFwhm);

    // The segments: each line's range ±margin FWHM, overlapping ranges joined.
    struct Range {
        double from, to;
    };
    std::vector<Range> ranges;
    for (const Line& l : lines) {
        const double from = l.mz - margin * l.fwhm;
        const double to = l.mz + margin * l.fwhm;
        if (!ranges.empty() && from <= ranges.back().to) {
            ranges.back().to = std::max(ranges.back().to, to);
        } else {
            ranges.push_back({from, to});
        }
    }
    double step = smallestFwhm / std::max(1, options.pointsPerFwhm);
    double needed = 0;
    for (const Range& r : ranges) needed += (r.to - r.from) / step + 1;
    const double allowed = static_cast<double>(std::max<std::size_t>(options.maxPoints, 2));
    if (needed > allowed) step *= needed / allowed;

    // Lines further from x than the margin add less than 1e-11 of their height: left out.
    const double reach = margin * widestFwhm;
    std::size_t from = 0, to = 0;
    for (const Range& r : ranges) {
        ProfileSegment segment;
        segment.first = result.points.size();
        const auto intervals = static_cast<std::size_t>(std::ceil((r.to - r.from) / step));
        const std::size_t begin = result.points.size();
        for (std::size_t k = 0; k <= intervals; ++k) {
            const double x = k == intervals ? r.to : r.from + static_cast<double>(k) * step;
            while (from < lines.size() && lines[from].mz < x - reach) ++from;
            while (to < lines.size() && lines[to].mz <= x + reach) ++to;
            result.points.push_back({x, sumAt(lines, from, to, x)});
        }
        // Each apex the grid straddles, placed exactly: a parabola through the logarithms
        // of the three highest points, exact for a single Gaussian.
        std::vector<ProfilePoint> apexes;
        for (std::size_t k = begin + 1; k + 1 < result.points.size(); ++k) {
            const ProfilePoint& a = result.points[k - 1];
            const ProfilePoint& b = result.points[k];
            const ProfilePoint& c = result.points[k + 1];
            if (!(b.intensity > a.intensity && b.intensity >= c.intensity) || !(a.intensity > 0) ||
                !(c.intensity > 0)) {
                continue;
            }
            const double la = std::log(a.intensity), lb = std::log(b.intensity),
                         lc = std::log(c.intensity);
            const double h1 = b.mz - a.mz, h2 = c.mz - b.mz;
            // The parabola's vertex through (−h1, la), (0, lb), (h2, lc).
            const double s1 = (lb - la) / h1, s2 = (lc - lb) / h2;
            const double curvature = (s2 - s1) / (h1 + h2);  // y = A t² + B t + lb
            if (!(curvature < 0)) continue;
            const double slope = s1 + curvature * h1;
            const double x = b.mz - slope / (2 * curvature);
            if (!(x > a.mz && x < c.mz) || x == b.mz) continue;
            const auto byMz = [](const Line& l, double m) { return l.mz < m; };
            const auto lo = static_cast<std::size_t>(
                std::lower_bound(lines.begin(), lines.end(), x - reach, byMz) - lines.begin());
            const auto hi = static_cast<std::size_t>(
                std::lower_bound(lines.begin(), lines.end(), x + reach, byMz) - lines.begin());
            apexes.push_back({x, sumAt(lines, lo, hi, x)});
        }
        if (!apexes.empty()) {
            result.points.insert(result.points.end(), apexes.begin(), apexes.end());
            std::sort(result.points.begin() + static_cast<std::ptrdiff_t>(begin),
                      result.points.end(),
                      [](const ProfilePoint& p, const ProfilePoint& q) { return p.mz < q.mz; });
        }
        segment.count = result.points.size() - segment.first;
        result.segments.push_back(segment);
    }

    double highest = 0;
    for (const ProfilePoint& p : result.points) highest = std::max(highest, p.intensity);
    if (highest > 0) {
        for (ProfilePoint& p : result.points) p.intensity = 100 * p.intensity / highest;
    }
    return result;
}

}  // namespace molarix
