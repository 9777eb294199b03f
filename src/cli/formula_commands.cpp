#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "core/text8.h"
#include "core/number_text.h"
#include "formula/formula_scanner.h"
#include "formula/molar_mass.h"
#include "isotopes/peak_list.h"
#include "isotopes/isotope_pattern.h"

namespace molarix::cli {


int molmasseCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) {
        *ctx.err << "Aufruf: molarix-cli molmasse FORMEL\n";
        return 2;
    }
    auto r = std::make_unique<Formelrechnung>();
    if (!rechnen(ctx, args[0], Musterwahl::keines, *r)) return 1;
    const FormulaState& formula = r->formel;
    const AnalysisGrid grid = analysisTexts(formula);

    if (ctx.json) {
        nlohmann::json teile = nlohmann::json::array();
        for (int k = 1; k <= entryCount(formula); ++k) {
            const formelteil& t = formula.formelteile[k];
            teile.push_back({{"symbol", latin1ToUtf8(t.symbol.str())},
                             {"oz", t.oz},
                             {"anzahl", t.anzahl},
                             {"anzahlreal", t.anzahlreal.toDouble()},
                             {"anteil", t.anteil.toDouble()}});
        }
        const nlohmann::json j = {{"formel", latin1ToUtf8(formula.formel)},
                                  {"molmasse", formula.molmasse.toDouble()},
                                  {"teile", teile}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }
    // The analysis grid as the page shows it: its columns side by side, each as wide as
    // its widest cell.
    std::vector<std::size_t> widths(static_cast<std::size_t>(grid.columnCount), 0);
    for (int col = 0; col < grid.columnCount; ++col) {
        for (int row = 0; row < AnalysisGrid::kRows; ++row) {
            widths[static_cast<std::size_t>(col)] =
                std::max(widths[static_cast<std::size_t>(col)], grid.cell(col, row).size());
        }
    }
    for (int row = 0; row < AnalysisGrid::kRows; ++row) {
        std::string line;
        for (int col = 0; col < grid.columnCount; ++col) {
            std::string cell = grid.cell(col, row);
            cell.resize(widths[static_cast<std::size_t>(col)], ' ');
            line += cell;
        }
        *ctx.out << latin1ToUtf8(trimRight(line)) << '\n';
    }
    return 0;
}

int musterCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) {
        *ctx.err << "Aufruf: molarix-cli muster FORMEL\n";
        return 2;
    }
    // As on the molecule page: fractional counts get no pattern.
    auto r = std::make_unique<Formelrechnung>();
    if (!rechnen(ctx, args[0], Musterwahl::ganzzahlig, *r)) return 1;
    const FormulaState& formula = r->formel;
    const Peaktabelle& peaks = r->peaktabelle;
    const int n = peakCount(peaks);

    if (ctx.json) {
        nlohmann::json liste = nlohmann::json::array();
        for (int i = 1; i <= n; ++i) {
            liste.push_back(
                {{"masse", peaks[i].masse.toDouble()},
                 {"haeufigkeit", static_cast<double>(peaks[i].haeufigkeit)}});
        }
        nlohmann::json fehlende = nlohmann::json::array();
        for (const auto& s : r->fehlende) fehlende.push_back(latin1ToUtf8(s));
        const nlohmann::json j = {
            {"formel", latin1ToUtf8(formula.formel)}, {"peaks", liste}, {"fehlende", fehlende}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }
    for (const auto& s : r->fehlende) {
        const std::string symbol = s.substr(
            s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
        *ctx.err << "Fehlende Daten: Die Daten zu diesem Element fehlen! (" << latin1ToUtf8(symbol)
                 << ")\n";
    }
    for (int i = 1; i <= n; ++i) *ctx.out << peakListLine(i, peaks[i]) << '\n';
    return 0;
}

}  // namespace molarix::cli
