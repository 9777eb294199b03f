#include "engine/hires/centroids.h"

#include <algorithm>

namespace molarix {

std::vector<Centroid> centroids(std::span<const FinePeak> lines, const Resolution& resolution) {
    std::vector<Centroid> result;
    std::vector<long double> weights;  // the sums exactly, whatever scale the lines have
    const std::size_t n = lines.size();
    std::size_t i = 0;
    // Whether m lies less than the FWHM above the running centroid W/S, tested without
    // dividing (a protein's million lines would wait on two divisions each): for a fixed
    // width f, m·S − W < f·S; at resolving power R, m·S < W·(1 + 1/R).
    const bool fixed = resolution.fixedFwhm > 0;
    const long double f = resolution.fixedFwhm;
    const long double grow = fixed ? 1 : 1 + 1.0L / resolution.resolvingPower;
    while (i < n) {
        long double weight = lines[i].probability;
        long double weightedMz = weight * lines[i].mz;
        std::size_t j = i + 1;
        for (; j < n; ++j) {
            const long double m = lines[j].mz;
            bool joins;
            if (weight > 0) {
                joins =
                    fixed ? m * weight - weightedMz < f * weight : m * weight < weightedMz * grow;
            } else {  // lines without probability so far: the centroid is the first line
                joins = m - lines[i].mz < resolution.fwhmAt(lines[i].mz);
            }
            if (!joins) break;
            weight += lines[j].probability;
            weightedMz += static_cast<long double>(lines[j].probability) * lines[j].mz;
        }
        const long double centroid = weight > 0 ? weightedMz / weight : lines[i].mz;
        Centroid c;
        c.mz = static_cast<double>(centroid);
        c.probability = static_cast<double>(weight);
        c.firstLine = i;
        c.lineCount = j - i;
        result.push_back(c);
        weights.push_back(weight);
        i = j;
    }
    long double largest = 0;
    for (const long double w : weights) largest = std::max(largest, w);
    for (std::size_t k = 0; k < result.size(); ++k) {
        result[k].intensity = largest > 0 ? static_cast<double>(100 * weights[k] / largest) : 0;
    }
    return result;
}

}  // namespace molarix
