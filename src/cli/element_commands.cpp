#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/arguments.h"
#include "cli/cli.h"
#include "engine/core/number_text.h"
#include "engine/core/text8.h"

namespace molarix::cli {

int elementCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) return aufruffehler(ctx, "element");
    std::string meldung;
    const std::optional<std::int64_t> n = ganzeZahl("Ordnungszahl", args[0], 0, 120, meldung);
    if (!n) return fehler(ctx, kAufruffehler, meldung);
    const elementdaten& e = ctx.pse[static_cast<int>(*n)];
    const int count = e.isotopenzahl < 10 ? e.isotopenzahl : 10;
    if (ctx.json) {
        nlohmann::json isotope = nlohmann::json::array();
        for (int j = 1; j <= count; ++j) {
            isotope.push_back({{"massenzahl", e.isotope[j].massenzahl},
                               {"masse", e.isotope[j].masse.toDouble()},
                               {"haeufigkeit", e.isotope[j].haeufigkeit.toDouble()}});
        }
        nlohmann::json j = {{"ordnungszahl", e.ordnungszahl},
                            {"symbol", latin1ToUtf8(e.symbol.str())},
                            {"atommasse", e.atommasse.toDouble()},
                            {"isotope", isotope}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }
    // As the element page shows the record: its fields, then the isotope grid.
    *ctx.out << "OZ: " << formatInt(e.ordnungszahl) << "  SY: " << latin1ToUtf8(e.symbol.str())
             << "  Masse: " << formatFixed(e.atommasse, 10, 6)
             << "  Zahl der Isotope: " << formatInt(e.isotopenzahl) << '\n';
    if (count > 0) *ctx.out << "      Massenzahl       Masse   rel. Häufig\n";
    for (int j = 1; j <= count; ++j) {
        *ctx.out << formatInt(j, 3) << formatInt(e.isotope[j].massenzahl, 13)
                 << formatFixed(e.isotope[j].masse, 12, 6)
                 << formatFixed(e.isotope[j].haeufigkeit, 14, 8) << '\n';
    }
    return 0;
}

int pruefenCommand(Context& ctx, const Args& args) {
    if (!args.empty()) return aufruffehler(ctx, "pruefen");
    const int r = psepruefen(ctx.pse);
    if (ctx.json) {
        *ctx.out << nlohmann::json{{"ergebnis", r}}.dump(2) << '\n';
    } else if (r == 0) {
        *ctx.out << "Die relativen Häufigkeiten sind konsistent.\n";
    } else {
        *ctx.out << "Datenfehler bei Element " << r << " (" << latin1ToUtf8(ctx.pse[r].symbol.str())
                 << "): Die Daten der relativen Häufigkeiten sind inkonsitent!\n";
    }
    // A file that fails the check fails the command, so that a script can test the file.
    return r == 0 ? kOk : kEingabefehler;
}

}  // namespace molarix::cli
