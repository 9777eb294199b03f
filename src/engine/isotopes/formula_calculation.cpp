#include "engine/isotopes/formula_calculation.h"

#include <algorithm>
#include <utility>

#include "engine/core/run_error.h"
#include "engine/formula/ion.h"
#include "engine/formula/molar_mass.h"

namespace molarix {

Formelrechnung formelrechnen(const PseTabelle& pse, std::string_view text, Musterwahl wahl) {
    Formelrechnung out;
    formelrechnen(out, pse, text, wahl);
    return out;
}

namespace {

// What every calculation clears before it begins.
void leeren(Formelrechnung& out) {
    out.fehlende.clear();
    out.rechenfehler.reset();
    out.musterfehler.reset();
    out.musterhinweis.reset();
    if (out.ohneMuster == OhneMuster::nein) out.peaktabelle.fill(peak{});
    out.ohneMuster = OhneMuster::formelfehler;
    if (out.erweitert) {
        out.erweitert = false;
        out.zusammensetzung.entries.clear();
        out.zusammensetzung.charge = 0;
        out.sprachfehler.reset();
        out.spaltennamen.clear();
        out.markierteElemente.reset();
    }
}

// The pattern of the scanned composition as wahl asks, read from pse.
void muster(Formelrechnung& out, const PseTabelle& pse, Musterwahl wahl) {
    const FormulaState& f = out.formel;
    if (wahl == Musterwahl::keines) {
        out.ohneMuster = OhneMuster::nichtVerlangt;
        return;
    }
    if (wahl == Musterwahl::ganzzahlig && f.dezimalformel) {
        out.ohneMuster = OhneMuster::dezimalformel;
        return;
    }
    out.ohneMuster = OhneMuster::nein;
    auto iso = std::make_unique<IsotopeState>();
    try {
        PatternResult pattern = isotopenmuster(*iso, f, pse);
        out.fehlende = std::move(pattern.fehlende);
        if (pattern.unterSchwelle) out.musterhinweis = kBelowThreshold;
    } catch (const RunError& e) {
        out.musterfehler = e.what();
    }
    out.peaktabelle = iso->peaktabelle;
}

// The text is no formula of the extended language: the check's result says where.
void sprachfehler(Formelrechnung& out, FormulaError error) {
    formelleeren(out.formel);
    if (error.position == 0) error.position = 1;
    CheckResult& check = out.pruefung;
    check.markerLine.assign(std::max(kMaxFormulaLength, error.position), ' ');
    check.markerLine[error.position - 1] = '^';
    check.position = static_cast<std::int32_t>(error.position);
    out.sprachfehler = std::move(error);
}

}  // namespace

void formelrechnen(Formelrechnung& out, const PseTabelle& pse, std::string_view text,
                   Musterwahl wahl) {
    FormulaState& f = out.formel;
    setFormula(f, text);
    formelleeren(f);
    leeren(out);
    out.pruefung = formelpruefen(f);
    if (!out.pruefung.ok()) return;

    try {
        formelzerlegen(f, pse);
        molmasseberechnen(f, pse);
        anteileberechnen(f, pse);
    } catch (const RunError& e) {
        out.rechenfehler = e.what();
        return;
    }

    muster(out, pse, wahl);
}

Formelrechnung formelrechnen(const PseTabelle& pse, std::string_view text, Musterwahl wahl,
                             const FormulaLanguage& sprache) {
    Formelrechnung out;
    formelrechnen(out, pse, text, wahl, sprache);
    return out;
}

void formelrechnen(Formelrechnung& out, const PseTabelle& pse, std::string_view text,
                   Musterwahl wahl, const FormulaLanguage& sprache) {
    if (!sprache.erweitert()) {
        formelrechnen(out, pse, text, wahl);
        return;
    }
    FormulaState& f = out.formel;
    setFormula(f, text);
    leeren(out);
    out.erweitert = true;
    out.pruefung.position = 0;
    out.pruefung.markerLine.assign(kMaxFormulaLength, ' ');

    ExtendedParse parse =
        parseExtendedFormula(f.formel, pse, *sprache.abkuerzungen, sprache.ladungszeichen);
    if (!parse.ok) {
        sprachfehler(out, std::move(parse.error));
        return;
    }
    FedComposition fed = feedComposition(f, parse.composition, pse, f.formel);
    if (fed.fehler) {
        // Nothing in the text is wrong but its size: the mark stands at its end.
        sprachfehler(out, FormulaError{f.formel.size(), std::move(*fed.fehler)});
        return;
    }
    out.zusammensetzung = std::move(parse.composition);
    out.markierteElemente = std::move(fed.markierteElemente);
    const auto& entries = out.zusammensetzung.entries;
    out.spaltennamen.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        assignEntryName(out.spaltennamen[i], entries[i], pse);
    }

    const PseTabelle& tabelle = out.tabelle(pse);
    const int z = out.zusammensetzung.charge;
    try {
        molmasseberechnen(f, tabelle);
        anteileberechnen(f, tabelle);
        // The ion weighs its electrons less (or more); the analysis is that of its atoms.
        if (z != 0) f.molmasse = ionMass(f.molmasse, z);
    } catch (const RunError& e) {
        out.rechenfehler = e.what();
        return;
    }
    muster(out, tabelle, wahl);
    if (z != 0 && out.hatMuster()) {
        for (int i = 1; i <= peakCount(out.peaktabelle); ++i) {
            peak& p = out.peaktabelle[i];
            p.masse = massToCharge(p.masse, z);
        }
    }
}

AnalysisGrid analysisTexts(const Formelrechnung& r) {
    return r.erweitert ? analysisTexts(r.formel, r.spaltennamen) : analysisTexts(r.formel);
}

Monoisotopisch monoisotopischemasse(const Formelrechnung& r, const PseTabelle& pse) {
    Monoisotopisch mono = monoisotopischemasse(r.formel, r.tabelle(pse));
    if (mono.masse && r.ladung() != 0) mono.masse = massToCharge(*mono.masse, r.ladung());
    return mono;
}

}  // namespace molarix
