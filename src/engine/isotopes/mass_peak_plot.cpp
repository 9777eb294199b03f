#include "engine/isotopes/mass_peak_plot.h"

#include <cstdlib>

#include "engine/core/number_text.h"

namespace molarix {

namespace {

// The plot and its scale from one reckoning, so that the labels stand where the bars do.
std::vector<PlotLine> reckon(const Peaktabelle& peaktabelle, int left, int top, int width,
                             PlotScale* scale) {
    std::vector<PlotLine> lines;
    Real48 minM(10000.0L), maxM;
    const int n = peakCount(peaktabelle);
    for (int i = 1; i <= n; ++i) {
        const Real48 m = peaktabelle[i].masse;
        if (m < minM) minM = m;
        if (m > maxM) maxM = m;
    }
    if (static_cast<long double>(minM) >= 10000.0L) return lines;

    const int s = std::abs(width - left) - 60;  // the height of a 100-percent bar
    const Real48 d = static_cast<long double>(maxM) - static_cast<long double>(minM);
    const long double span = roundHalfEven(d) + 1.0L;
    const int room = width - left - 20;
    const int step = truncPixels(static_cast<long double>(room) / span);
    const int yb = top + s + 30;
    if (scale) {
        scale->baseline = yb;
        scale->fullHeight = s;
    }

    // One x position per peak, as many as the table holds.
    std::vector<int> xs(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const peak& p = peaktabelle[i];
        Real48 r = (static_cast<long double>(p.masse) - static_cast<long double>(minM)) / span;
        r = static_cast<long double>(r) * room;
        const int x = truncPixels(r) + step / 2;
        const int yt = yb - truncPixels(p.haeufigkeit * 0.01L * s);
        xs[static_cast<std::size_t>(i - 1)] = x;
        if (scale) scale->marks.push_back({x, static_cast<long double>(p.masse)});
        lines.push_back({kRed, x, yb, x, yt});
    }
    for (int x : xs) lines.push_back({kGreen, x, top + s + 40, x, top + s + 33});
    lines.push_back({kGreen, xs.front(), top + s + 33, xs.back(), top + s + 33});
    return lines;
}

}  // namespace

std::vector<PlotLine> massPeakPlot(const Peaktabelle& peaktabelle, int left, int top, int width,
                                   int height) {
    (void)height;  // the bar height is taken from the width
    return reckon(peaktabelle, left, top, width, nullptr);
}

PlotScale massPeakScale(const Peaktabelle& peaktabelle, int left, int top, int width, int height) {
    (void)height;
    PlotScale scale;
    reckon(peaktabelle, left, top, width, &scale);
    return scale;
}

}  // namespace molarix
