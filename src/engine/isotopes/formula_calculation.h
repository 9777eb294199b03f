#pragma once
// One formula, calculated once: the check with its marker line, the composition, the molar
// mass and the fractions, and the isotope pattern or the reason there is none. Every page
// and command that takes a typed formula runs this and shows what it needs of the result.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/formula_language.h"
#include "engine/formula/formula_scanner.h"
#include "engine/formula/molar_mass.h"
#include "engine/formula/monoisotopic_mass.h"
#include "engine/isotopes/isotope_pattern.h"

namespace molarix {

// Which formulas get an isotope pattern.
enum class Musterwahl {
    keines,      // none: molar mass and analysis only
    ganzzahlig,  // only formulas without fractional counts ("C1.5" gets none)
    immer,       // every formula that passes the check, fractional counts cut to whole ones
};

// Why the result holds no pattern.
enum class OhneMuster {
    nein,           // it holds one (which may still be empty)
    nichtVerlangt,  // Musterwahl::keines
    formelfehler,   // the check rejected the formula
    dezimalformel,  // Musterwahl::ganzzahlig and the formula has a '.'
};

struct Formelrechnung {
    // formel (cut to 60 characters), the composition with anteil, dezimalformel, molmasse.
    // After a failed check only formel is set; the composition is empty.
    FormulaState formel;
    CheckResult pruefung;
    OhneMuster ohneMuster = OhneMuster::nichtVerlangt;
    // The pattern, ascending in mass, the largest peak at 100; all empty without one.
    Peaktabelle peaktabelle;
    // The symbols without data, as stored (" X"), in formula order: "Fehlende Daten" is to
    // be shown for each, so the window ends up naming the last.
    std::vector<std::string> fehlende;
    // A run-time error of the scan, molar mass or fractions: the caller raises it once it
    // has shown the marker line. The composition is then incomplete and there is no pattern.
    std::optional<std::string> rechenfehler;
    // A run-time error of the pattern (one too long for the peak table, one that would take
    // too much work, an overflow): the caller raises it once it has shown the analysis.
    // peaktabelle is then empty.
    std::optional<std::string> musterfehler;
    // Why a computed pattern is empty where that is not plain from fehlende: the threshold
    // dropped every peak (kBelowThreshold). No error; the caller shows it where the pattern
    // would stand, so that an empty pattern never goes without a word.
    std::optional<std::string> musterhinweis;

    // Read in the extended language (FormulaLanguage with an abbreviation list). The fields
    // below are then set; a flat calculation leaves them empty.
    bool erweitert = false;
    // The summed, expanded composition with its charge; empty after a language error.
    // formel.formelteile holds the same entries (feedComposition), labels pointing into
    // markierteElemente.
    Composition zusammensetzung;
    // Why the text is no formula of the extended language: the message (German, UTF-8) and
    // the 1-based position, which pruefung marks with its caret as the flat check marks a
    // misplaced lower-case letter (pruefung.position is then error.position). Also a
    // composition the engines cannot take (more than 64 entries, more than 20 labels, a
    // count beyond 32 bits), marked at the end of the text.
    std::optional<FormulaError> sprachfehler;
    // One name per entry of the composition, in its order (Latin-1): "C", "13C". The
    // analysis grid's columns (analysisTexts(formel, spaltennamen)) and the generator's
    // slots use them.
    std::vector<std::string> spaltennamen;
    // The working copy of the element table with the labelled isotopes (formula_language.h);
    // empty when the composition holds none.
    std::shared_ptr<const PseTabelle> markierteElemente;

    // The table the composition's entries are to be looked up in: the working copy when
    // the composition holds a label, else pse.
    const PseTabelle& tabelle(const PseTabelle& pse) const {
        return markierteElemente ? *markierteElemente : pse;
    }
    // The charge of the formula: +1 for "^+", 0 in the flat language.
    int ladung() const { return zusammensetzung.charge; }

    bool geprueft() const { return pruefung.ok(); }
    bool hatMuster() const { return ohneMuster == OhneMuster::nein; }
    // The pattern stopped at one of its own limits (more than 1000 peaks, more work than
    // its bound), not at a run-time error: the pages say so where the pattern would stand.
    bool musterBegrenzt() const {
        return musterfehler && (*musterfehler == kTooManyPeaks || *musterfehler == kTooMuchWork);
    }
};

// Runs formelleeren, formelpruefen, formelzerlegen, molmasseberechnen and anteileberechnen
// on text (Latin-1), then isotopenmuster as wahl asks. Run-time errors are not thrown but
// handed back, so that each caller shows what came before them in the order it always has.
Formelrechnung formelrechnen(const PseTabelle& pse, std::string_view text, Musterwahl wahl);

// The same into an existing result, reusing its storage: a batch of formulas then
// allocates nothing per line for the calculations without a pattern.
void formelrechnen(Formelrechnung& out, const PseTabelle& pse, std::string_view text,
                   Musterwahl wahl);

// The same in the given language; the flat language gives exactly the calculation above.
// In the extended language the check is the parser (a misplaced lower-case letter is no
// error of its own: "acac" is a name), and the engines take the summed composition:
//   molmasse   the sum of count * atommasse, a labelled isotope with its own mass; for a
//              charged formula the ion's, z electron masses taken away (z > 0) or added;
//   anteil     each entry's share of the atoms' mass (the electrons take no share);
//   pattern    each labelled isotope a single isotope; for a charged formula every peak at
//              its m/z, (mass - z * kElectronMass) / |z|.
Formelrechnung formelrechnen(const PseTabelle& pse, std::string_view text, Musterwahl wahl,
                             const FormulaLanguage& sprache);
void formelrechnen(Formelrechnung& out, const PseTabelle& pse, std::string_view text,
                   Musterwahl wahl, const FormulaLanguage& sprache);

// The analysis grid of a result: the flat one (analysisTexts(formel)) or, in the extended
// language, one column per name of spaltennamen.
AnalysisGrid analysisTexts(const Formelrechnung& r);

// The monoisotopic mass of a result's composition, read from r.tabelle(pse); for a charged
// formula the m/z of the ion, as the pattern's peaks are.
Monoisotopisch monoisotopischemasse(const Formelrechnung& r, const PseTabelle& pse);

}  // namespace molarix
