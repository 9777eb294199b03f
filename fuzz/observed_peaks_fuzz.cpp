// The high-resolution page's observed peak list: any text pasted or read from a file, then
// its peaks as a pattern of lines (centroids and profile at a fixed width) and matched with
// themselves.
//
// Checks: every peak read is finite with m/z > 0 and intensity ≥ 0; the peaks and skipped
// lines fit the text's lines; the peaks written back as tab-separated text read the same;
// the centroids partition the lines and lie within them; the profile rises in m/z and stays
// within 0–100; the match lists every observed peak once, keeps matches within the
// tolerance and scores within 0–100.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/hires/centroids.h"
#include "engine/hires/observed_peaks.h"
#include "engine/hires/pattern_match.h"
#include "engine/hires/profile.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

std::size_t lineCount(std::string_view text) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ObservedPeakList list = readObservedPeaks(text);
    const std::size_t lines = lineCount(text);
    FUZZ_CHECK(list.peaks.size() + list.skippedLines <= lines);
    FUZZ_CHECK(list.skippedLineNumbers.size() == std::min<std::size_t>(list.skippedLines, 100));
    FUZZ_CHECK(std::is_sorted(list.skippedLineNumbers.begin(), list.skippedLineNumbers.end()));
    for (const std::size_t n : list.skippedLineNumbers) FUZZ_CHECK(n >= 1 && n <= lines);
    std::string written;
    for (const ObservedPeak& p : list.peaks) {
        FUZZ_CHECK(std::isfinite(p.mz) && p.mz > 0);
        FUZZ_CHECK(std::isfinite(p.intensity) && p.intensity >= 0);
        char line[80];
        std::snprintf(line, sizeof line, "%.17g\t%.17g\n", p.mz, p.intensity);
        written += line;
    }
    const ObservedPeakList again = readObservedPeaks(written);
    FUZZ_CHECK(again.skippedLines == 0 && again.peaks.size() == list.peaks.size());
    for (std::size_t i = 0; i < list.peaks.size(); ++i) {
        FUZZ_CHECK(again.peaks[i].mz == list.peaks[i].mz);
        FUZZ_CHECK(again.peaks[i].intensity == list.peaks[i].intensity);
    }

    // The first 50 peaks as fine lines.
    std::vector<FinePeak> fine;
    for (std::size_t i = 0; i < std::min<std::size_t>(list.peaks.size(), 50); ++i) {
        fine.push_back({list.peaks[i].mz, list.peaks[i].intensity, 0, 0});
    }
    std::sort(fine.begin(), fine.end(),
              [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; });
    const Resolution width{0, 0.01};
    const std::vector<Centroid> c = centroids(fine, width);
    std::size_t next = 0;
    for (const Centroid& ce : c) {
        FUZZ_CHECK(ce.firstLine == next && ce.lineCount >= 1);
        next += ce.lineCount;
        FUZZ_CHECK(ce.mz >= fine[ce.firstLine].mz * (1 - 1e-12));
        FUZZ_CHECK(ce.mz <= fine[ce.firstLine + ce.lineCount - 1].mz * (1 + 1e-12));
        FUZZ_CHECK(ce.intensity >= 0 && ce.intensity <= 100 + 1e-9);
    }
    FUZZ_CHECK(next == fine.size());

    ProfileOptions small;
    small.maxPoints = 5000;
    const Profile p = profile(fine, width, small);
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        FUZZ_CHECK(p.points[i].intensity >= 0 && p.points[i].intensity <= 100 + 1e-9);
        if (i > 0) FUZZ_CHECK(p.points[i - 1].mz <= p.points[i].mz);
    }

    const MatchOptions options;
    const MatchResult m = matchPeaks(c, list.peaks, options);
    FUZZ_CHECK(m.rows.size() == list.peaks.size());
    FUZZ_CHECK(m.score >= 0 && m.score <= 100);
    std::size_t matched = 0;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        if (i > 0) FUZZ_CHECK(m.rows[i - 1].observedMz <= m.rows[i].observedMz);
        if (!m.rows[i].matched) continue;
        ++matched;
        FUZZ_CHECK(m.rows[i].centroid < c.size());
        FUZZ_CHECK(std::abs(m.rows[i].deltaPpm) <= options.tolerancePpm * (1 + 1e-9));
    }
    FUZZ_CHECK(matched == m.matchedCount && matched <= c.size());
    return 0;
}
