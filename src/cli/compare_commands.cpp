#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/cli.h"
#include "core/text8.h"
#include "core/number_text.h"
#include "formula/formula_scanner.h"
#include "formula/molar_mass.h"
#include "isotopes/comparison_table.h"
#include "isotopes/isotope_pattern.h"
#include "isotopes/spectrum_alignment.h"

namespace molarix::cli {

namespace {

constexpr const char* kUsage = "Aufruf: molarix-cli vergleich FORMEL [MASSE:HAEUFIGKEIT ...]\n";

// "156:100" -> (156, 100). The mass is a whole number, the abundance a number; both must
// be above 0, as the comparison page takes only such peaks.
bool parsePeak(const std::string& text, std::int64_t& masse, Real48& haeufigkeit) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string m = text.substr(0, colon);
    if (!std::all_of(m.begin(), m.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    const auto h = readReal(text.substr(colon + 1));
    if (!h || colon + 1 == text.size()) return false;
    masse = readInteger(m);
    haeufigkeit = *h;
    return masse > 0 && static_cast<long double>(haeufigkeit) > 0;
}

}  // namespace

int vergleichCommand(Context& ctx, const Args& args) {
    if (args.empty()) {
        *ctx.err << kUsage;
        return 2;
    }
    auto state = std::make_unique<SpectrumState>();
    SpectrumState& spektrum = *state;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::int64_t masse = 0;
        Real48 haeufigkeit;
        if (!parsePeak(args[i], masse, haeufigkeit)) {
            *ctx.err << "Ungültiger Peak: " << args[i]
                     << " (MASSE:HAEUFIGKEIT, beide größer als 0)\n";
            return 2;
        }
        if (!addObservedPeak(spektrum, masse, haeufigkeit)) {
            *ctx.err << "Mehr als " << kObservedSize << " beobachtete Peaks\n";
            return 2;
        }
    }

    // As on the comparison page, fractional counts get a pattern too.
    auto r = std::make_unique<Formelrechnung>();
    if (!rechnen(ctx, args[0], Musterwahl::immer, *r)) return 1;
    const FormulaState& formel = r->formel;
    for (const std::string& s : r->fehlende) {
        const std::size_t first = s.find_first_not_of(' ');
        *ctx.err << "Fehlende Daten: Die Daten zu diesem Element fehlen! ("
                 << latin1ToUtf8(first == std::string::npos ? std::string() : s.substr(first)) << ")\n";
    }
    ausrichten(spektrum, r->peaktabelle);
    const Real48 summe = abweichung(spektrum);

    if (ctx.json) {
        nlohmann::json zeilen = nlohmann::json::array();
        for (int i = 1; i <= spektrum.vergleichzeilen; ++i) {
            const peak& e = spektrum.vergleichexp[i];
            const peak& c = spektrum.vergleichsim[i];
            zeilen.push_back({{"exp_masse", e.masse.toDouble()},
                              {"exp_haeufigkeit", static_cast<double>(e.haeufigkeit)},
                              {"sim_masse", c.masse.toDouble()},
                              {"sim_haeufigkeit", static_cast<double>(c.haeufigkeit)}});
        }
        const nlohmann::json j = {{"molmasse", formel.molmasse.toDouble()},
                                  {"mittelmasse", spektrum.mittelmasse.toDouble()},
                                  {"abweichung", summe.toDouble()},
                                  {"zeilen", zeilen}};
        *ctx.out << j.dump(2) << '\n';
        return 0;
    }

    // The table as the page shows it: each column as wide as its longest text.
    const ComparisonTable table = comparisonTexts(spektrum, formel.molmasse, summe);
    std::array<std::size_t, kComparisonColumns> width{};
    for (const auto& row : table.rows)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], row[c].size());
    for (const auto& row : table.rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) line += ' ';
            line += row[c] + std::string(width[c] - row[c].size(), ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        *ctx.out << latin1ToUtf8(line) << '\n';
    }
    return 0;
}

}  // namespace molarix::cli
