#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/batch.h"
#include "cli/cli.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/formula_scanner.h"
#include "engine/formula/molar_mass.h"
#include "engine/formula/monoisotopic_mass.h"
#include "engine/isotopes/isotope_pattern.h"
#include "engine/isotopes/peak_list.h"

namespace molarix::cli {

namespace {

// The monoisotopic mass as the element page writes masses: 6 decimals.
constexpr int kMonoDecimals = 6;

nlohmann::json molmasseJson(const Formelrechnung& r, const Monoisotopisch& mono,
                            const PseTabelle& pse) {
    const FormulaState& formula = r.formel;
    nlohmann::json teile = nlohmann::json::array();
    for (int k = 1; k <= entryCount(formula); ++k) {
        const formelteil& t = formula.formelteile[k];
        // A labelled isotope is named as the formula names it ("13C") and carries its
        // element's atomic number, not the record that holds it while it is calculated.
        const CompositionEntry* e =
            r.erweitert ? &r.zusammensetzung.entries[static_cast<std::size_t>(k - 1)] : nullptr;
        const bool label = e && e->massenzahl != 0;
        teile.push_back({{"symbol", label ? entryName(*e, pse) : latin1ToUtf8(t.symbol.str())},
                         {"oz", e ? e->oz : t.oz},
                         {"anzahl", t.anzahl},
                         {"anzahlreal", t.anzahlreal.toDouble()},
                         {"anteil", t.anteil.toDouble()}});
    }
    nlohmann::json j = {{"formel", latin1ToUtf8(formula.formel)},
                        {"molmasse", formula.molmasse.toDouble()},
                        {"monoisotopisch", mono.masse ? nlohmann::json(mono.masse->toDouble())
                                                      : nlohmann::json(nullptr)},
                        {"teile", teile}};
    spracheJson(j, r, pse);
    return j;
}

nlohmann::json musterJson(const Formelrechnung& r, const PseTabelle& pse) {
    nlohmann::json liste = nlohmann::json::array();
    for (int i = 1; i <= peakCount(r.peaktabelle); ++i) {
        liste.push_back({{"masse", r.peaktabelle[i].masse.toDouble()},
                         {"haeufigkeit", static_cast<double>(r.peaktabelle[i].haeufigkeit)}});
    }
    nlohmann::json j = {{"formel", latin1ToUtf8(r.formel.formel)}, {"peaks", liste}};
    spracheJson(j, r, pse);
    return j;
}

// Why a pattern that was asked for holds no peak, when no missing data explain it; empty
// otherwise.
std::string leeresMuster(const Formelrechnung& r) {
    if (r.ohneMuster == OhneMuster::dezimalformel) {
        return "Kein Isotopenmuster für eine Formel mit Dezimalzahlen";
    }
    if (r.musterhinweis) return *r.musterhinweis;  // the threshold dropped every peak
    if (r.hatMuster() && peakCount(r.peaktabelle) == 0 && r.fehlende.empty() && !r.musterfehler) {
        // Every entry has the count 0 ("C0"), so there is no atom to give a peak.
        for (int k = 1; k <= entryCount(r.formel); ++k) {
            if (r.formel.formelteile[k].anzahl > 0) return "Das Isotopenmuster ist leer";
        }
        return "Kein Isotopenmuster: jede Anzahl der Formel ist 0";
    }
    return {};
}

// The missing data of a molar mass: the entries whose element has no isotope data, as the
// monoisotopic mass finds them.
ResultNotes molmasseBefund(const FormulaState& f, Monoisotopisch& mono) {
    return resultNotes(f, std::move(mono.fehlende));
}

int molmasseStapel(Context& ctx) {
    auto r = std::make_unique<Formelrechnung>();
    auto jeZeile = [&](Ausgabe& out, const BatchLine& zeile) {
        if (auto p = rechnen(ctx, zeile.text, Musterwahl::keines, *r)) {
            fehlerzeile(ctx, out, zeile, *p, 2);
            return false;
        }
        const FormulaState& f = r->formel;
        Monoisotopisch mono;
        try {
            mono = monoisotopischemasse(*r, ctx.pse);
        } catch (const RunError& e) {
            fehlerzeile(ctx, out, zeile, {e.what(), e.what()}, 2);
            return false;
        }
        const ResultNotes b = molmasseBefund(f, mono);
        for (const auto& s : b.fehlende) zeilenmeldung(ctx, zeile.nummer, fehlendeDatenMeldung(s));
        for (const auto& h : b.hinweise) zeilenmeldung(ctx, zeile.nummer, h);
        std::string& o = out.text();
        if (ctx.json) {
            nlohmann::json j = molmasseJson(*r, mono, ctx.pse);
            befundJson(j, b, true);
            j["zeile"] = zeile.nummer;
            o += j.dump();
        } else {
            appendInt(o, zeile.nummer);
            o += '\t';
            appendFeld(o, f.formel);
            o += '\t';
            appendFixed(o, f.molmasse, 0, 3);
            o += '\t';
            if (mono.masse) appendFixed(o, *mono.masse, 0, kMonoDecimals);
            o += '\t';
            if (!b.vollstaendig()) o += feld(b.grund());
        }
        o += '\n';
        return b.vollstaendig();
    };
    return stapel(ctx, "zeile\tformel\tmolmasse\tmonoisotopisch\tfehler\n", jeZeile);
}

int musterStapel(Context& ctx) {
    auto r = std::make_unique<Formelrechnung>();
    auto jeZeile = [&](Ausgabe& out, const BatchLine& zeile) {
        if (auto p = rechnen(ctx, zeile.text, Musterwahl::ganzzahlig, *r)) {
            fehlerzeile(ctx, out, zeile, *p, 2);
            return false;
        }
        const ResultNotes b = resultNotes(r->formel, r->fehlende);
        for (const auto& s : b.fehlende) zeilenmeldung(ctx, zeile.nummer, fehlendeDatenMeldung(s));
        for (const auto& h : b.hinweise) zeilenmeldung(ctx, zeile.nummer, h);
        if (const std::string leer = leeresMuster(*r); !leer.empty()) {
            zeilenmeldung(ctx, zeile.nummer, leer);
        }
        std::string& o = out.text();
        if (ctx.json) {
            nlohmann::json j = musterJson(*r, ctx.pse);
            befundJson(j, b, true);
            j["zeile"] = zeile.nummer;
            o += j.dump();
        } else {
            // The peaks as the peak list writes them, "masse:haeufigkeit", blank
            // between.
            appendInt(o, zeile.nummer);
            o += '\t';
            appendFeld(o, r->formel.formel);
            o += '\t';
            for (int i = 1; i <= peakCount(r->peaktabelle); ++i) {
                if (i > 1) o += ' ';
                appendFixed(o, r->peaktabelle[i].masse, 0, 3);
                o += ':';
                appendFixed(o, r->peaktabelle[i].haeufigkeit, 0, 6);
            }
            o += '\t';
            for (std::size_t k = 0; k < r->fehlende.size(); ++k) {
                if (k > 0) o += ' ';
                o += feld(symbolText(r->fehlende[k]));
            }
            o += '\t';
            // The missing elements stand in their own column; a cut count is said
            // here.
            if (b.anzahl) o += feld(ResultNotes{{}, b.hinweise, true}.grund());
        }
        o += '\n';
        return b.vollstaendig();
    };
    return stapel(ctx, "zeile\tformel\tpeaks\tfehlende\tfehler\n", jeZeile);
}

}  // namespace

int molmasseCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) return aufruffehler(ctx, "molmasse");
    if (istStapel(args)) return molmasseStapel(ctx);
    auto r = std::make_unique<Formelrechnung>();
    if (auto p = rechnen(ctx, args[0], Musterwahl::keines, *r)) {
        return fehler(ctx, kEingabefehler, p->meldung);
    }
    const FormulaState& formula = r->formel;
    Monoisotopisch mono = monoisotopischemasse(*r, ctx.pse);
    // The molar mass as the program computes it, and beside it what it lacks.
    const ResultNotes b = molmasseBefund(formula, mono);
    const int status = b.vollstaendig() ? kOk : kEingabefehler;

    if (ctx.json) {
        nlohmann::json j = molmasseJson(*r, mono, ctx.pse);
        befundJson(j, b, true);
        *ctx.out << j.dump(2) << '\n';
        return status;
    }
    // The analysis grid as the page shows it: its columns side by side, each as wide as
    // its widest cell.
    const AnalysisGrid grid = analysisTexts(*r);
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
    // Then the monoisotopic mass (of an ion its m/z), or why there is none.
    *ctx.out << (r->ladung() != 0 ? "Monoisotopisch m/z " : "Monoisotopisch ");
    if (mono.masse) {
        *ctx.out << formatFixed(*mono.masse, 0, kMonoDecimals) << '\n';
    } else {
        *ctx.out << "-\n";
    }
    befundMelden(ctx, b);
    return status;
}

int musterCommand(Context& ctx, const Args& args) {
    if (args.size() != 1) return aufruffehler(ctx, "muster");
    if (istStapel(args)) return musterStapel(ctx);
    // As on the molecule page: fractional counts get no pattern.
    auto r = std::make_unique<Formelrechnung>();
    if (auto p = rechnen(ctx, args[0], Musterwahl::ganzzahlig, *r)) {
        return fehler(ctx, kEingabefehler, p->meldung);
    }
    const ResultNotes b = resultNotes(r->formel, r->fehlende);
    const int status = b.vollstaendig() ? kOk : kEingabefehler;
    const std::string leer = leeresMuster(*r);
    if (ctx.json) {
        if (!leer.empty()) *ctx.err << leer << '\n';
        nlohmann::json j = musterJson(*r, ctx.pse);
        befundJson(j, b, true);
        *ctx.out << j.dump(2) << '\n';
        return status;
    }
    befundMelden(ctx, b);
    if (!leer.empty()) *ctx.err << leer << '\n';
    const Peaktabelle& peaks = r->peaktabelle;
    for (int i = 1; i <= peakCount(peaks); ++i) *ctx.out << peakListLine(i, peaks[i]) << '\n';
    return status;
}

}  // namespace molarix::cli
