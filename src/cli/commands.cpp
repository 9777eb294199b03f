#include "cli/cli.h"

namespace molarix::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"element", "element N", elementCommand},
        {"pruefen", "pruefen", pruefenCommand},
        {"molmasse", "molmasse FORMEL", molmasseCommand},
        {"muster", "muster FORMEL", musterCommand},
        {"ansatz", "ansatz --zeile TEXT ... [--ausbeute N=W] [--einwaage|--molmenge|--dichte|--konz POS=W]",
         ansatzCommand},
        {"vergleich", "vergleich FORMEL [MASSE:HAEUFIGKEIT ...]", vergleichCommand},
        {"fragment", "fragment FORMEL --masse M [--toleranz T] [--bereich VON-BIS ...]", fragmentCommand},
    };
    return all;
}

}  // namespace molarix::cli
