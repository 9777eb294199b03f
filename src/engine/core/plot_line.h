#pragma once
// What a plot draws, as plain data: the paint code computes the lines, a paint box puts
// them on the screen. Keeping the geometry free of the window toolkit lets the engine
// tests check every coordinate and lets the command-line tool share it.

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace molarix {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kBlue{0, 0, 255};

// A line of width 1 from (x1, y1) towards (x2, y2). As with every line the program draws,
// the end point itself is not painted: a bar from (26, 151) to (26, 30) covers y = 151
// down to y = 31, and a line to its own start paints nothing.
struct PlotLine {
    Rgb colour;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const PlotLine&) const = default;
};

// Where a plot's bars stand, for the labels that a picture leaving the program puts around
// the plot: the foot of the bars, the pixels of a 100 % bar, and each bar's x with the mass
// it stands for. Empty marks for a plot without bars.
struct PlotScale {
    struct Mark {
        int x = 0;
        long double masse = 0;
    };
    int baseline = 0;
    int fullHeight = 0;
    std::vector<Mark> marks;
};

// "red (26,151)-(26,30)": readable in test failures.
inline std::ostream& operator<<(std::ostream& os, const PlotLine& l) {
    const char* name = l.colour == kRed     ? "red"
                       : l.colour == kGreen ? "green"
                       : l.colour == kBlue  ? "blue"
                                            : "other";
    return os << name << " (" << l.x1 << ',' << l.y1 << ")-(" << l.x2 << ',' << l.y2 << ')';
}

// Trunc of a pixel distance, held to a range far beyond any window so that an absurd
// abundance cannot overflow the integer. Within +-2^29 the value is exact; two such
// values can be added and subtracted without leaving an int.
inline int truncPixels(long double v) {
    constexpr long double kLimit = 1 << 29;
    if (std::isnan(v)) return 0;
    if (v > kLimit) return static_cast<int>(kLimit);
    if (v < -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);  // cuts toward zero
}

}  // namespace molarix
