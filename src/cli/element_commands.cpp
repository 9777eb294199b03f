#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "core/number_text.h"

namespace molarix::cli {

int elementCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) {
        *ctx.err << "Aufruf: molarix-cli element N\n";
        return 2;
    }
    const std::int64_t n = readInteger(args[0]);
    if (!PseTabelle::contains(static_cast<int>(n)) || args[0].find_first_of("0123456789") == std::string::npos) {
        *ctx.err << "Ordnungszahl außerhalb 0 bis 120: " << args[0] << '\n';
        return 2;
    }
    const elementdaten& e = ctx.pse[static_cast<int>(n)];
    const int count = e.isotopenzahl < 10 ? e.isotopenzahl : 10;
    if (ctx.json) {
        nlohmann::json isotope = nlohmann::json::array();
        for (int j = 1; j <= count; ++j) {
            isotope.push_back({{"massenzahl", e.isotope[j].massenzahl},
                               {"masse", e.isotope[j].masse.toDouble()},
                               {"haeufigkeit", e.isotope[j].haeufigkeit.toDouble()}});
        }
        nlohmann::json j = {{"ordnungszahl", e.ordnungszahl},
                            {"symbol", e.symbol.str()},
                            {"atommasse", e.atommasse.toDouble()},
                            {"isotope", isotope}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }
    // As the element page shows the record: its fields, then the isotope grid.
    *ctx.out << "OZ: " << formatInt(e.ordnungszahl) << "  SY: " << e.symbol.str()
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
    if (!args.empty()) {
        *ctx.err << "Aufruf: molarix-cli pruefen\n";
        return 2;
    }
    const int r = psepruefen(ctx.pse);
    if (ctx.json) {
        *ctx.out << nlohmann::json{{"ergebnis", r}}.dump(2) << '\n';
    } else if (r == 0) {
        *ctx.out << "Die relativen Häufigkeiten sind konsistent.\n";
    } else {
        *ctx.out << "Datenfehler bei Element " << r << " (" << ctx.pse[r].symbol.str()
                 << "): Die Daten der relativen Häufigkeiten sind inkonsitent!\n";
    }
    return 0;
}

}  // namespace molarix::cli
