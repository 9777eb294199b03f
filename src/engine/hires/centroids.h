#pragma once
// Centroids of a fine structure at a resolution: what an instrument of that resolving power
// reports as one peak where it cannot separate the lines.
//
// The rule, greedy in m/z order: the first line opens a cluster; each following line joins
// the open cluster when its m/z lies less than the FWHM at the cluster's running centroid
// (resolution.fwhmAt(centroid)) above that centroid, else it opens the next cluster. The
// running centroid is the probability-weighted mean m/z of the lines joined so far. So lines
// closer than the FWHM merge, and a chain of lines each close to the next but spread over
// more than the FWHM does not all merge into one.
// A centroid's m/z is the probability-weighted mean of its lines, its probability their
// sum, its intensity that sum as % of the largest centroid's.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/hires/fine_structure.h"
#include "engine/hires/resolution.h"

namespace molarix {

struct Centroid {
    double mz = 0;
    double probability = 0;     // sum over its lines
    double intensity = 0;       // % of the largest centroid (100 for it)
    std::size_t firstLine = 0;  // its lines are lines[firstLine, firstLine + lineCount)
    std::size_t lineCount = 0;
};

// lines sorted by m/z (as FineStructure::peaks() are); the centroids come in m/z order.
std::vector<Centroid> centroids(std::span<const FinePeak> lines, const Resolution& resolution);

}  // namespace molarix
