#pragma once
// "fragment" as an accurate-mass search: the target an m/z of an ion, the elements any of the
// table (and labelled isotopes), the chemical filters, and the hits scored against an
// observed peak list. generator_commands.cpp hands a call over when it names any of the
// options below; every other call keeps the Fragment page's search.

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace molarix::cli {

struct AccurateOptions {
    std::optional<std::string> formel;    // its elements, in order, with the --bereich ranges
    std::string masse;                    // the m/z, or "-" for one per line of input
    std::optional<std::string> toleranz;  // Tppm, TmDa or T in u; 5ppm when not given
    std::vector<std::string> bereiche;    // VON-BIS per element of the formula
    std::vector<std::string> elemente;    // SYMBOL=VON-BIS
    std::optional<std::string> ion;       // M when not given
    std::optional<std::string> rdbe;      // MIN-MAX
    bool ganzzahlig = false;
    bool halbzahlig = false;
    bool stickstoffregel = false;
    bool regeln = false;
    std::optional<std::string> beobachtet;  // file of observed peaks
    std::optional<std::string> sortierung;  // ppm or score
};

int accurateFragment(Context& ctx, const AccurateOptions& o);

}  // namespace molarix::cli
