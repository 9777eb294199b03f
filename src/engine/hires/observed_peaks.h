#pragma once
// An observed peak list as a chemist pastes it from the clipboard or reads it from a CSV or
// TSV file: one peak per line, m/z and intensity, decimal masses allowed.
//
// Each line is read on its own ('\n', "\r\n" or '\r' end it), and the separator and the
// decimal mark are decided per line:
//   1. a line holding a tab or ';' is split there; ',' inside a field is the decimal mark
//      ("195,0877\t100", "195,0877;100", "195.0877;100");
//   2. else a line holding '.' has '.' as the decimal mark, and ',' and blanks separate
//      ("195.0877,100", "195.0877, 100", "195.0877 100");
//   3. else a line with blanks between its fields is split at the blanks and ',' is the
//      decimal mark ("195,0877 100"), and a line without blanks is split at ','
//      ("195,100" is m/z 195, intensity 100).
// Blanks around fields are ignored, and a run of blanks is one separator. The first field
// is the m/z, the second the intensity; further fields (a resolution, a noise level) are
// ignored. A number is an optional sign, digits with at most one decimal mark, and an
// optional exponent ("1.5e3"). A line is taken when its first two fields are numbers with
// m/z > 0 and intensity ≥ 0, both finite; an empty or blank line is passed over; every other
// line (a header, a comment, a line with one number) is skipped and counted. The peaks keep
// the order of the text.

#include <cstddef>
#include <string_view>
#include <vector>

namespace molarix {

struct ObservedPeak {
    double mz = 0;
    double intensity = 0;  // as read, any scale
};

struct ObservedPeakList {
    std::vector<ObservedPeak> peaks;
    std::size_t skippedLines = 0;                 // lines that were neither a peak nor blank
    std::vector<std::size_t> skippedLineNumbers;  // 1-based, the first 100 of them
};

// Never throws for bad input; any bytes are read (a field that is no number just skips its
// line).
ObservedPeakList readObservedPeaks(std::string_view text);

}  // namespace molarix
