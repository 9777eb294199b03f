#pragma once
// The geometry of the molecule page's bar plot of the molecular peak.

#include <vector>

#include "engine/core/plot_line.h"
#include "engine/isotopes/isotope_pattern.h"

namespace molarix {

// The bar plot in the box (left, top, width, height): a red bar per peak rising from the
// baseline (a 100-percent bar is |width - left| - 60 pixels high, taken from the width, not
// the height), a green tick under each bar and a green axis from the first bar to the
// last. Empty for an empty table. The mass range from the lightest peak over
// span = Round(max - min) + 1 mass units is spread over width - left - 20 pixels, shifted
// right by half a step. A pattern of any length is drawn in full.
std::vector<PlotLine> massPeakPlot(const Peaktabelle& peaktabelle, int left, int top, int width,
                                   int height);

// The scale of that plot: the baseline, the 100-percent height and each peak's bar.
PlotScale massPeakScale(const Peaktabelle& peaktabelle, int left, int top, int width, int height);

}  // namespace molarix
