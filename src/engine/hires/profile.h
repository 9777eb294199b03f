#pragma once
// The profile an instrument of a given resolution records: the sum of Gaussians, one per
// fine line, each as high as the line's probability (probability · exp(−4 ln2 (x − m)²/w²),
// w the FWHM at the line's m/z), normalised to 100 at the highest sampled point.
//
// Sampling: only near lines. Every line contributes a range of ±marginFwhm widths around
// it; overlapping ranges join into one segment, and each segment is sampled at an even step
// of (smallest FWHM in the pattern)/pointsPerFwhm, widened when the segments together would
// need more than maxPoints. Between segments the curve is 0 (at a segment's ends each line
// adds less than 1.5e-11 of its height, for the default margin of 3 FWHM; lines further
// than the margin from a point are left out of its sum), so a wide m/z range stays cheap:
// the point count grows with the number of isotopic clusters, not with the m/z span.
// Each apex the grid straddles is added as a point of its own at its exact place (the
// vertex of a parabola through the logarithms of the three highest grid points, exact for
// a single line), so the curve reaches its true maxima.
//
// Before summing, lines in m/z order are combined greedily: a line less than FWHM/64 above
// the first line of the open group joins it, and the group is summed as one line of their
// summed probability at their probability-weighted mean m/z. Millions of lines of a protein
// become a few thousand; a group's curve changes by less than 0.02 % of its height
// (ln2·(FWHM/64)²/FWHM²), and a line alone is summed exactly.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/hires/fine_structure.h"
#include "engine/hires/resolution.h"

namespace molarix {

struct ProfileOptions {
    int pointsPerFwhm = 16;           // sampling step = FWHM/pointsPerFwhm
    double marginFwhm = 3.0;          // how far beyond the outer lines a segment reaches
    std::size_t maxPoints = 200'000;  // bound on the points of the whole profile
};

struct ProfilePoint {
    double mz = 0;
    double intensity = 0;  // % of the maximum
};

struct ProfileSegment {
    std::size_t first = 0;  // points[first, first + count)
    std::size_t count = 0;
};

struct Profile {
    std::vector<ProfilePoint> points;      // rising m/z; the segments one after another
    std::vector<ProfileSegment> segments;  // in m/z order
};

// lines sorted by m/z (as FineStructure::peaks() are). No lines, or a resolution without a
// positive width, no points.
Profile profile(std::span<const FinePeak> lines, const Resolution& resolution,
                const ProfileOptions& options = {});

}  // namespace molarix
