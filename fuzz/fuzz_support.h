#pragma once
// What the fuzz targets share: the supplied element table, a check that stops the run with
// a message, and the formula calculation with the checks every result must pass.
//
// A target may end an input with RunError, the program's own error, which the program
// shows in its error box and survives. Everything else that leaves a target (another
// exception, a failed check, a sanitizer report, an abort of a table access) is a finding.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/run_error.h"
#include "engine/elements/element_table.h"
#include "engine/formula/molar_mass.h"
#include "engine/isotopes/formula_calculation.h"
#include "engine/isotopes/mass_peak_plot.h"
#include "engine/isotopes/peak_list.h"

namespace molarix::fuzz {

[[noreturn]] inline void checkFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace molarix::fuzz

// Stops the run (in every build, NDEBUG or not) when a promise of the engine is broken.
#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::molarix::fuzz::checkFailed(#condition, __FILE__, __LINE__))

namespace molarix::fuzz {

// data/PSE.DAT, loaded once as the program loads it at start.
inline const PseTabelle& suppliedTable() {
    static const std::unique_ptr<PseTabelle> table = [] {
        auto t = std::make_unique<PseTabelle>();
        pseinit(*t);
        pseladen(*t, MOLARIX_PSE_DAT);
        return t;
    }();
    return *table;
}

inline bool sameComposition(const FormulaState& a, const FormulaState& b) {
    for (int k = 1; k <= kCompositionSize; ++k) {
        const formelteil& x = a.formelteile[k];
        const formelteil& y = b.formelteile[k];
        if (!(x.symbol == y.symbol) || x.oz != y.oz || x.anzahl != y.anzahl ||
            x.anzahlreal != y.anzahlreal || x.anteil != y.anteil) {
            return false;
        }
    }
    return a.formel == b.formel && a.dezimalformel == b.dezimalformel && a.molmasse == b.molmasse;
}

// What a page shows of a result: the analysis grid, the peak list and the bar plot.
inline void show(const Formelrechnung& r) {
    if (r.geprueft() && !r.rechenfehler) analysisTexts(r.formel);
    const int n = peakCount(r.peaktabelle);
    for (int i = 1; i <= n; ++i) peakListLine(i, r.peaktabelle[i]);
    massPeakPlot(r.peaktabelle, 8, 8, 393, 201);
}

// Runs the formula calculation with every Musterwahl and checks what must hold for any
// element table: the choice changes nothing but the pattern; "keines" has none, and
// "ganzzahlig" has none exactly when the formula has a '.'. Without a '.', "ganzzahlig" and
// "immer" are one calculation; the input's length picks which of the two runs, so that both
// are tried at the cost of one pattern.
//
// On the supplied table (sane) the pattern is checked as well: masses positive and
// ascending, abundances in percent of the largest peak, and an empty pattern says why.
inline void checkFormelrechnen(const PseTabelle& pse, std::string_view text, bool sane) {
    const bool dezimal = text.substr(0, kMaxFormulaLength).find('.') != std::string::npos;
    const bool runImmer = dezimal || text.size() % 2 == 0;
    const bool runGanz = dezimal || !runImmer;
    auto keines = std::make_unique<Formelrechnung>(formelrechnen(pse, text, Musterwahl::keines));
    std::unique_ptr<Formelrechnung> immer, ganz;
    if (runImmer)
        immer = std::make_unique<Formelrechnung>(formelrechnen(pse, text, Musterwahl::immer));
    if (runGanz)
        ganz = std::make_unique<Formelrechnung>(formelrechnen(pse, text, Musterwahl::ganzzahlig));
    // The result that must hold a pattern where the formula passes: "immer"'s, or
    // "ganzzahlig"'s where the two are one calculation.
    Formelrechnung& muster = immer ? *immer : *ganz;

    FUZZ_CHECK(keines->formel.formel == text.substr(0, kMaxFormulaLength));
    FUZZ_CHECK(keines->pruefung.markerLine.size() == kMaxFormulaLength);
    FUZZ_CHECK(!keines->hatMuster() && peakCount(keines->peaktabelle) == 0);
    for (const Formelrechnung* r : {immer.get(), ganz.get()}) {
        if (!r) continue;
        FUZZ_CHECK(sameComposition(r->formel, keines->formel));
        FUZZ_CHECK(r->pruefung.position == keines->pruefung.position);
        FUZZ_CHECK(r->pruefung.markerLine == keines->pruefung.markerLine);
        FUZZ_CHECK(r->rechenfehler == keines->rechenfehler);
        const bool passes = keines->geprueft() && !keines->rechenfehler;
        const bool withPattern = passes && (r == immer.get() || !dezimal);
        FUZZ_CHECK(r->hatMuster() == withPattern);
        if (!withPattern) FUZZ_CHECK(peakCount(r->peaktabelle) == 0);
        if (passes) FUZZ_CHECK(r->formel.dezimalformel == dezimal);
    }

    const Peaktabelle& peaks = muster.peaktabelle;
    const int n = peakCount(peaks);
    if (muster.musterfehler || muster.musterhinweis) FUZZ_CHECK(n == 0);
    if (sane && n > 0) {
        long double largest = 0;
        for (int i = 1; i <= n; ++i) {
            const long double m = peaks[i].masse;
            const long double h = peaks[i].haeufigkeit;
            FUZZ_CHECK(m > 0 && std::isfinite(h) && h > 0);
            if (i > 1) FUZZ_CHECK(m >= static_cast<long double>(peaks[i - 1].masse));
            largest = std::max(largest, h);
        }
        FUZZ_CHECK(std::fabs(largest - 100.0L) < 1e-6L);
    }
    // On the supplied table only the threshold can empty the pattern of a formula with
    // atoms and without unknown symbols, and then the result says so.
    if (sane && muster.hatMuster() && n == 0 && !muster.musterfehler && muster.fehlende.empty()) {
        bool atoms = false;
        for (int k = 1; k <= entryCount(muster.formel); ++k) {
            atoms = atoms || muster.formel.formelteile[k].anzahl > 0;
        }
        if (atoms) FUZZ_CHECK(muster.musterhinweis.has_value());
    }

    show(*keines);
    show(muster);
}

}  // namespace molarix::fuzz
