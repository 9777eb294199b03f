/*
 * Formats one peak of the pattern as a fixed-width text line for the molecule page's peak list.
 */
#include "engine/isotopes/peak_list.h"

#include "engine/core/number_text.h"

namespace molarix {

std::string peakListLine(int index, const peak& p) {
    std::string line = formatInt(index, 2) + ":  " + formatFixed(p.masse, 6, 3) + "  " +
                       formatFixed(p.haeufigkeit, 10, 6);
    // At the minimum widths a line is 2+3+6+2+10 = 23 characters, so only wider values reach this
    // cut.
    if (line.size() > 30) line.resize(30);
    return line;
}

}  // namespace molarix
