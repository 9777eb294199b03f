#include "engine/isotopes/comparison_plot.h"

namespace molarix {

std::vector<PlotLine> comparisonPlot(const SpectrumState& s, int width, int height) {
    std::vector<PlotLine> lines;
    const int n = s.vergleichzeilen;
    if (n <= 0) return lines;

    const int plotHeight = height - 80;
    const int plotWidth = width - 10;
    const int slot = plotWidth / (n + 1);  // 0 when the rows outnumber the pixels
    const int y0 = plotHeight + 40;
    // P * a * 0.01 in this order, in extended precision.
    auto barTop = [&](long double a) {
        return y0 - truncPixels(static_cast<long double>(plotHeight) * a * 0.01L);
    };

    for (int i = 1; i <= n; ++i) {
        const int x = (i - 1) * slot + 10 + slot / 2;
        const long double a = s.vergleichexp[i].haeufigkeit;
        const long double b = s.vergleichsim[i].haeufigkeit;
        if (a > 0) lines.push_back({kRed, x - 3, y0, x - 3, barTop(a)});
        if (b > 0) lines.push_back({kBlue, x + 3, y0, x + 3, barTop(b)});
        lines.push_back({kGreen, x, y0, x, y0 + 5});
    }

    const int xa = slot / 2 + 5;
    const int xb = xa + 5 + (n - 1) * slot;  // the centre of the last slot
    lines.push_back({kGreen, xa, y0, xb, y0});
    lines.push_back({kGreen, xa, y0, xa, y0 + 5});
    lines.push_back({kGreen, xb, y0, xb, y0 + 5});
    return lines;
}

PlotScale comparisonScale(const SpectrumState& s, int width, int height) {
    PlotScale scale;
    const int n = s.vergleichzeilen;
    if (n <= 0) return scale;
    const int plotHeight = height - 80;
    const int slot = (width - 10) / (n + 1);
    scale.baseline = plotHeight + 40;
    scale.fullHeight = plotHeight;
    for (int i = 1; i <= n; ++i) {
        const long double exp = s.vergleichexp[i].masse;
        scale.marks.push_back({(i - 1) * slot + 10 + slot / 2,
                               exp > 0 ? exp : static_cast<long double>(s.vergleichsim[i].masse)});
    }
    return scale;
}

}  // namespace molarix
