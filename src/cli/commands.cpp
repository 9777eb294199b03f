#include "cli/cli.h"

namespace molarix::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"element", "element N", elementCommand},
        {"pruefen", "pruefen", pruefenCommand},
    };
    return all;
}

}  // namespace molarix::cli
