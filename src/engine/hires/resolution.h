#pragma once
// The width of a mass peak: at resolving power R a line at m/z m has the full width at half
// maximum m/R; or one fixed width for every line.

namespace molarix {

struct Resolution {
    double resolvingPower = 100'000;  // R = m/FWHM, > 0
    double fixedFwhm = 0;             // u; when > 0 every line has this width and R is unused

    double fwhmAt(double mz) const { return fixedFwhm > 0 ? fixedFwhm : mz / resolvingPower; }
};

}  // namespace molarix
