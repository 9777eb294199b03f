#include <algorithm>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/batch.h"
#include "cli/cli.h"
#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/formula_scanner.h"
#include "engine/formula/molar_mass.h"
#include "engine/isotopes/comparison_table.h"
#include "engine/isotopes/isotope_pattern.h"
#include "engine/isotopes/spectrum_alignment.h"

namespace molarix::cli {

namespace {

constexpr std::int64_t kMaxPeakMass = std::numeric_limits<std::int32_t>::max();

// "156:100" -> (156, 100): a whole mass and an abundance, both above 0, as the comparison
// page takes them; a mass beyond 32 bits or an abundance beyond what a stored value holds
// is refused rather than cut. Returns the message for a peak that does not fit.
std::optional<std::string> parsePeak(const std::string& text, std::int64_t& masse,
                                     Real48& haeufigkeit) {
    const std::string invalid =
        "Ungültiger Peak: " + gezeigt(text) + " (MASSE:HAEUFIGKEIT, beide größer als 0)";
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return invalid;
    const std::string m = text.substr(0, colon);
    if (!std::all_of(m.begin(), m.end(), [](char c) { return isDigit(c); })) {
        return invalid;
    }
    const std::size_t significant = std::min(m.find_first_not_of('0'), m.size());
    if (m.size() - significant > 10 || readInteger(m) > kMaxPeakMass) {
        return "Ungültiger Peak: " + gezeigt(text) + " (MASSE höchstens " +
               std::to_string(kMaxPeakMass) + ")";
    }
    const auto h = readReal(std::string_view(text).substr(colon + 1));
    if (!h) return invalid;
    if (!(*h <= Real48::kMax)) {
        return "Ungültiger Peak: " + gezeigt(text) + " (HAEUFIGKEIT zu groß)";
    }
    masse = readInteger(m);
    haeufigkeit = *h;
    if (masse <= 0 || !(static_cast<long double>(haeufigkeit) > 0)) return invalid;
    return std::nullopt;
}

nlohmann::json vergleichJson(const SpectrumState& spektrum, const FormulaState& formel,
                             Real48 summe, const Peaktabelle& peaks, const Ausrichtung& a) {
    nlohmann::json zeilen = nlohmann::json::array();
    for (int i = 1; i <= spektrum.vergleichzeilen; ++i) {
        const peak& e = spektrum.vergleichexp[i];
        const peak& c = spektrum.vergleichsim[i];
        zeilen.push_back({{"exp_masse", e.masse.toDouble()},
                          {"exp_haeufigkeit", static_cast<double>(e.haeufigkeit)},
                          {"sim_masse", c.masse.toDouble()},
                          {"sim_haeufigkeit", static_cast<double>(c.haeufigkeit)}});
    }
    nlohmann::json j = {{"molmasse", formel.molmasse.toDouble()},
                        {"mittelmasse", spektrum.mittelmasse.toDouble()},
                        {"abweichung", summe.toDouble()},
                        {"zeilen", zeilen}};
    // Only when the rows could not hold everything: the masses left out of the comparison.
    if (!a.beobachtetAusserhalb.empty()) {
        nlohmann::json m = nlohmann::json::array();
        for (int i : a.beobachtetAusserhalb) m.push_back(spektrum.beobachtet[i].masse.toDouble());
        j["weggelassen_exp"] = m;
    }
    if (!a.berechnetAusserhalb.empty()) {
        nlohmann::json m = nlohmann::json::array();
        for (int i : a.berechnetAusserhalb) m.push_back(peaks[i].masse.toDouble());
        j["weggelassen_sim"] = m;
    }
    return j;
}

// The table as the page shows it: each column as wide as its longest text.
void printTable(Context& ctx, const SpectrumState& spektrum, const FormulaState& formel,
                Real48 summe) {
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
}

int vergleichStapel(Context& ctx, SpectrumState& spektrum) {
    auto r = std::make_unique<Formelrechnung>();
    auto jeZeile = [&](Ausgabe& out, const BatchLine& zeile) {
        const long long nummer = zeile.nummer;
        if (auto p = rechnen(ctx, zeile.text, Musterwahl::immer, *r)) {
            fehlerzeile(ctx, out, zeile, *p, 3);
            return false;
        }
        const ResultNotes b = resultNotes(r->formel, r->fehlende);
        for (const std::string& s : b.fehlende) {
            zeilenmeldung(ctx, nummer, fehlendeDatenMeldung(s));
        }
        for (const std::string& h : b.hinweise) zeilenmeldung(ctx, nummer, h);
        Ausrichtung a;
        Real48 summe;
        try {
            a = ausrichten(spektrum, r->peaktabelle);
            summe = abweichung(spektrum);
        } catch (const RunError& e) {
            // A sum beyond Real48 (observed peaks after the 25th can be scaled far above 100)
            // fails this line only.
            fehlerzeile(ctx, out, zeile, {e.what(), e.what()}, 3);
            return false;
        }
        for (const std::string& m : weggelassenMeldungen(spektrum, r->peaktabelle, a)) {
            zeilenmeldung(ctx, nummer, m);
        }
        std::string& o = out.text();
        if (ctx.json) {
            nlohmann::json j = vergleichJson(spektrum, r->formel, summe, r->peaktabelle, a);
            befundJson(j, b, false);
            j["zeile"] = nummer;
            j["formel"] = latin1ToUtf8(r->formel.formel);
            spracheJson(j, *r, ctx.pse);
            o += j.dump();
        } else {
            appendInt(o, nummer);
            o += '\t';
            appendFeld(o, r->formel.formel);
            o += '\t';
            appendFixed(o, r->formel.molmasse, 0, 3);
            o += '\t';
            appendFixed(o, spektrum.mittelmasse, 0, 3);
            o += '\t';
            appendFixed(o, summe, 0, 2);
            o += '\t';
            if (!b.vollstaendig()) o += feld(b.grund());
        }
        o += '\n';
        return b.vollstaendig();
    };
    return stapel(ctx, "zeile\tformel\tmolmasse\tmittelmasse\tabweichung\tfehler\n", jeZeile);
}

}  // namespace

int vergleichCommand(Context& ctx, const Args& args) {
    if (args.empty()) return aufruffehler(ctx, "vergleich");
    auto state = std::make_unique<SpectrumState>();
    SpectrumState& spektrum = *state;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::int64_t masse = 0;
        Real48 haeufigkeit;
        if (auto m = parsePeak(args[i], masse, haeufigkeit)) return fehler(ctx, kAufruffehler, *m);
        if (!addObservedPeak(spektrum, masse, haeufigkeit)) {
            return fehler(ctx, kAufruffehler,
                          "Mehr als " + std::to_string(kObservedSize) + " beobachtete Peaks");
        }
    }
    if (istStapel(args)) return vergleichStapel(ctx, spektrum);

    // As on the comparison page, fractional counts get a pattern too.
    auto r = std::make_unique<Formelrechnung>();
    if (auto p = rechnen(ctx, args[0], Musterwahl::immer, *r)) {
        return fehler(ctx, kEingabefehler, p->meldung);
    }
    // The comparison as the program computes it, and beside it what the pattern lacks.
    const ResultNotes b = resultNotes(r->formel, r->fehlende);
    const int status = b.vollstaendig() ? kOk : kEingabefehler;
    befundMelden(ctx, b);
    const Ausrichtung a = ausrichten(spektrum, r->peaktabelle);
    for (const std::string& m : weggelassenMeldungen(spektrum, r->peaktabelle, a)) {
        *ctx.err << m << '\n';
    }
    const Real48 summe = abweichung(spektrum);

    if (ctx.json) {
        nlohmann::json j = vergleichJson(spektrum, r->formel, summe, r->peaktabelle, a);
        befundJson(j, b, false);
        spracheJson(j, *r, ctx.pse);
        *ctx.out << j.dump(2) << '\n';
        return status;
    }
    printTable(ctx, spektrum, r->formel, summe);
    return status;
}

}  // namespace molarix::cli
