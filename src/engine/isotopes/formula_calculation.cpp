#include "engine/isotopes/formula_calculation.h"

#include <utility>

#include "engine/core/run_error.h"
#include "engine/formula/molar_mass.h"

namespace molarix {

Formelrechnung formelrechnen(const PseTabelle& pse, std::string_view text, Musterwahl wahl) {
    Formelrechnung out;
    formelrechnen(out, pse, text, wahl);
    return out;
}

void formelrechnen(Formelrechnung& out, const PseTabelle& pse, std::string_view text,
                   Musterwahl wahl) {
    FormulaState& f = out.formel;
    setFormula(f, text);
    formelleeren(f);
    out.fehlende.clear();
    out.rechenfehler.reset();
    out.musterfehler.reset();
    out.musterhinweis.reset();
    if (out.ohneMuster == OhneMuster::nein) out.peaktabelle.fill(peak{});
    out.ohneMuster = OhneMuster::formelfehler;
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

}  // namespace molarix
