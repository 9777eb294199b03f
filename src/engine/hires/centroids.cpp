#include "engine/hires/centroids.h"

#include <algorithm>

namespace molarix {

std::vector<Centroid> centroids(std::span<const FinePeak> lines, const Resolution& resolution) {
    std::vector<Centroid> result;
    const std::size_t n = lines.size();
    std::size_t i = 0;
    while (i < n) {
        long double weight = lines[i].probability;
        long double weightedMz = weight * lines[i].mz;
        long double centroid = lines[i].mz;
        std::size_t j = i + 1;
        while (j < n && lines[j].mz - centroid < resolution.fwhmAt(static_cast<double>(centroid))) {
            weight += lines[j].probability;
            weightedMz += static_cast<long double>(lines[j].probability) * lines[j].mz;
            // Lines without probability join without moving the centroid.
            if (weight > 0) centroid = weightedMz / weight;
            ++j;
        }
        Centroid c;
        c.mz = static_cast<double>(centroid);
        c.probability = static_cast<double>(weight);
        c.firstLine = i;
        c.lineCount = j - i;
        result.push_back(c);
        i = j;
    }
    double largest = 0;
    for (const Centroid& c : result) largest = std::max(largest, c.probability);
    for (Centroid& c : result) c.intensity = largest > 0 ? 100 * c.probability / largest : 0;
    return result;
}

}  // namespace molarix
