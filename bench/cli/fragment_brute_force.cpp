// Counts the hits of the high-resolution formula search by brute force, as a check of
// "molarix-cli fragment --monoisotopisch" that shares no code with the search: every
// combination of counts is summed as the generator's rule says (each count times the
// element's mass rounded to Real48, added slot by slot with each sum rounded to Real48) and
// kept when |m - ziel| rounded to Real48 is at most the tolerance and m < ziel + tolerance.
// Only the order of the loops prunes: a combination at or above the upper bound cannot
// come back below it, as all masses are positive.
//
//   fragment-brute-force PSE.DAT ZIEL PPM BIS SYMBOL...
//   e.g. fragment-brute-force PSE.DAT 1000 10 200 " C" " H" " N" " O" " P" " S"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/real48.h"
#include "engine/elements/element_table.h"

namespace {

using molarix::Real48;

struct Search {
    std::vector<std::vector<long double>> vielfache;  // [slot][count], rounded to Real48
    long double ziel = 0, tol = 0, bound = 0;
    long long hits = 0;

    void walk(std::size_t slot, long double m) {
        for (std::size_t u = 0; u < vielfache[slot].size(); ++u) {
            const long double sum = Real48(vielfache[slot][u] + m);
            if (!(sum < bound)) break;
            if (slot + 1 < vielfache.size()) {
                walk(slot + 1, sum);
            } else if (static_cast<long double>(Real48(std::fabs(sum - ziel))) <= tol) {
                ++hits;
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "fragment-brute-force PSE.DAT ZIEL PPM BIS SYMBOL...\n");
        return 2;
    }
    molarix::PseTabelle pse;
    molarix::pseinit(pse);
    molarix::pseladen(pse, argv[1]);
    Search s;
    const long double ziel = std::strtold(argv[2], nullptr);
    const long double ppm = std::strtold(argv[3], nullptr);
    const int bis = std::atoi(argv[4]);
    s.ziel = Real48(ziel);
    s.tol = Real48(ziel * ppm / 1e6L);
    s.bound = s.ziel + s.tol;
    for (int a = 5; a < argc; ++a) {
        // The element's most abundant isotope, picked here from the record.
        const std::string symbol = argv[a];
        long double masse = 0, best = 0;
        for (int z = 1; z <= molarix::kLastElement; ++z) {
            if (pse[z].symbol.str() != symbol) continue;
            for (int j = 1; j <= pse[z].isotopenzahl && j <= 10; ++j) {
                if (pse[z].isotope[j].haeufigkeit > best) {
                    best = pse[z].isotope[j].haeufigkeit;
                    masse = pse[z].isotope[j].masse;
                }
            }
        }
        std::vector<long double> row;
        for (int u = 0; u <= bis; ++u) row.push_back(Real48(static_cast<long double>(u) * masse));
        s.vielfache.push_back(row);
    }
    s.walk(0, 0.0L);
    std::printf("%lld\n", s.hits);
    return 0;
}
