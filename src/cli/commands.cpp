#include "cli/cli.h"

namespace molarix::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"element", "element N", elementCommand},
        {"pruefen", "pruefen", pruefenCommand},
        {"molmasse", "molmasse FORMEL", molmasseCommand},
        {"muster", "muster FORMEL", musterCommand},
        {"vergleich", "vergleich FORMEL [MASSE:HAEUFIGKEIT ...]", vergleichCommand},
    };
    return all;
}

}  // namespace molarix::cli
