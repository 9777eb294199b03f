#include "cli/cli.h"

#include <ostream>

#include "core/run_error.h"
#include "core/text8.h"

namespace molarix::cli {

bool rechnen(Context& ctx, const std::string& text, Musterwahl wahl, Formelrechnung& out) {
    formelrechnen(out, ctx.pse, utf8ToLatin1(text), wahl);
    if (!out.geprueft()) {
        *ctx.err << latin1ToUtf8(out.formel.formel) << '\n'
                 << trimRight(out.pruefung.markerLine) << '\n';
        return false;
    }
    if (out.rechenfehler) fail(out.rechenfehler->c_str());
    if (out.musterfehler) fail(out.musterfehler->c_str());
    return true;
}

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
