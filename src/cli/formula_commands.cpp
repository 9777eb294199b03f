#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "common/number_text.h"
#include "formula/formula_scanner.h"
#include "formula/molar_mass.h"
#include "formula/peak_list.h"
#include "isotopes/isotope_pattern.h"

namespace molarix::cli {

namespace {

// The program's texts are Latin-1, the command line's UTF-8. A character beyond Latin-1
// becomes '?', which the formula check and the scanner treat like any other foreign sign.
std::string toLatin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length == 2 && i + 1 < utf8.size()) {
            const unsigned code =
                ((c & 0x1FU) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU);
            out += code <= 0xFF ? static_cast<char>(code) : '?';
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

std::string toUtf8(const std::string& latin1) {
    std::string out;
    for (char ch : latin1) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string trimRight(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// What the molecule page does with a typed formula up to the analysis: formel, empty
// composition, check, scan, molar mass and fractions. A rejected formula is printed with
// its marker line, and the command ends there.
bool scanChecked(Context& ctx, const std::string& text, FormulaState& formula) {
    setFormula(formula, toLatin1(text));
    formelleeren(formula);
    const CheckResult check = formelpruefen(formula);
    if (!check.ok()) {
        *ctx.err << toUtf8(formula.formel) << '\n' << trimRight(check.markerLine) << '\n';
        return false;
    }
    formelzerlegen(formula, ctx.pse);
    molmasseberechnen(formula, ctx.pse);
    return true;
}

}  // namespace

int molmasseCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) {
        *ctx.err << "Aufruf: molarix-cli molmasse FORMEL\n";
        return 2;
    }
    FormulaState formula;
    if (!scanChecked(ctx, args[0], formula)) return 1;
    const AnalysisGrid grid = analyseanzeigen(formula, ctx.pse);

    if (ctx.json) {
        nlohmann::json teile = nlohmann::json::array();
        for (int k = 1; k <= entryCount(formula); ++k) {
            const formelteil& t = formula.formelteile[k];
            teile.push_back({{"symbol", toUtf8(t.symbol.str())},
                             {"oz", t.oz},
                             {"anzahl", t.anzahl},
                             {"anzahlreal", t.anzahlreal.toDouble()},
                             {"anteil", t.anteil.toDouble()}});
        }
        const nlohmann::json j = {{"formel", toUtf8(formula.formel)},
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
        *ctx.out << toUtf8(trimRight(line)) << '\n';
    }
    return 0;
}

int musterCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) {
        *ctx.err << "Aufruf: molarix-cli muster FORMEL\n";
        return 2;
    }
    FormulaState formula;
    if (!scanChecked(ctx, args[0], formula)) return 1;
    // As on the molecule page: fractional counts get no pattern.
    auto iso = std::make_unique<IsotopeState>();
    PatternResult result;
    if (!formula.dezimalformel) result = isotopenmuster(*iso, formula, ctx.pse);
    const int n = peakCount(iso->peaktabelle);

    if (ctx.json) {
        nlohmann::json peaks = nlohmann::json::array();
        for (int i = 1; i <= n; ++i) {
            peaks.push_back(
                {{"masse", iso->peaktabelle[i].masse.toDouble()},
                 {"haeufigkeit", static_cast<double>(iso->peaktabelle[i].haeufigkeit)}});
        }
        nlohmann::json fehlende = nlohmann::json::array();
        for (const auto& s : result.fehlende) fehlende.push_back(toUtf8(s));
        const nlohmann::json j = {
            {"formel", toUtf8(formula.formel)}, {"peaks", peaks}, {"fehlende", fehlende}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }
    for (const auto& s : result.fehlende) {
        const std::string symbol = s.substr(
            s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
        *ctx.err << "Fehlende Daten: Die Daten zu diesem Element fehlen! (" << toUtf8(symbol)
                 << ")\n";
    }
    for (int i = 1; i <= n; ++i) *ctx.out << peakListLine(i, iso->peaktabelle[i]) << '\n';
    return 0;
}

}  // namespace molarix::cli
