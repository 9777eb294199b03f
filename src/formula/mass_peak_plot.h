#pragma once
// The molecular peak of the molecule page twice: as the numbered lines of the peak list
// and as the geometry of the bar plot.

#include <string>
#include <vector>

#include "common/plot_line.h"
#include "isotopes/isotope_pattern.h"

namespace molarix {

// Line i of the peak list: the number in 2 characters (3 from 100 on), ":  ", the mass as
// 6:3, two blanks, the abundance as 10:6, cut to 30 characters:
// " 1:  18.011  100.000000" for a peak at 18.0106 with 100 %.
std::string peakLine(int i, const peak& p);

// The lines of the whole list, one per peak up to the first one of mass 0.
std::vector<std::string> peakLines(const Peaktabelle& peaktabelle);

// The bar plot in the box (left, top, width, height): a red bar per peak rising from the
// baseline (a 100-percent bar is width - 60 pixels high), a green tick under each bar and
// a green axis from the first bar to the last. Empty for an empty table. The mass range
// from the lightest peak over span = Round(max - min) + 1 mass units is spread over
// width - left - 20 pixels, shifted right by half a step. A pattern of any length is
// drawn in full.
std::vector<PlotLine> massPeakPlot(const Peaktabelle& peaktabelle, int left, int top, int width,
                                   int height);

}  // namespace molarix
