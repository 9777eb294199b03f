#pragma once
// The geometry of the comparison plot: per aligned row a red bar for the observed and a
// blue bar for the calculated abundance, side by side, a green tick under the row and a
// green baseline from the first slot to the last.

#include <vector>

#include "engine/core/plot_line.h"
#include "engine/isotopes/spectrum_alignment.h"

namespace molarix {

// The lines for a drawing area of width x height pixels; none while no row is in use.
// With n rows the slot width is (width - 10) div (n + 1) and the baseline lies 40 pixels
// above the bottom: three rows in 193 x 616 put the bars at x = 29/35, 74/80 and 119/125
// on the baseline y = 576, and a bar of 100 % rises 536 pixels.
std::vector<PlotLine> comparisonPlot(const SpectrumState& s, int width, int height);

// The scale of that plot: the baseline, the 100-percent height and each row's tick, with
// the row's mass (the observed one, the calculated one where none was observed).
PlotScale comparisonScale(const SpectrumState& s, int width, int height);

}  // namespace molarix
