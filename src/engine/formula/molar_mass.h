#pragma once
// Molar mass and elemental analysis of the composition in FormulaState. The mass of an
// element is the atommasse of its record in the element table, not a mean of its isotopes.

#include <array>
#include <string>
#include <vector>

#include "engine/elements/element_table.h"
#include "engine/formula/formula_scanner.h"

namespace molarix {

// molmasse := the sum over the entries of anzahlreal * atommasse, rounded to Real48 after
// every addition. An entry with oz 0 counts with the mass of record 0.
void molmasseberechnen(FormulaState& state, const PseTabelle& pse);

// anteil of every entry := its mass share of molmasse. Does nothing when molmasse is below
// 1.0, so the fractions keep what formelleeren left (0).
void anteileberechnen(FormulaState& state, const PseTabelle& pse);

// The texts of the analysis grid (4 rows, no fixed rows or columns), every cell of every
// column the grid is to show, so the page only copies them over what it showed before.
struct AnalysisGrid {
    static constexpr int kRows = 4;
    // The column count the grid is set to: 1 without a molar mass, else the number of
    // entries but at least 2.
    int columnCount = 1;
    // cells[column][row]; as many columns as the grid shows or the entries need, whichever
    // is more (entries beyond columnCount are written but not shown, as with a grid cell
    // written beyond its column count).
    std::vector<std::array<std::string, kRows>> cells;

    // The text at (column, row), empty outside the written cells.
    const std::string& cell(int column, int row) const;
};

// The grid for the composition as it stands (anteil computed by anteileberechnen):
// row 0 "Molmasse" and the molar mass, then per entry its symbol, count and percentage,
// lined up for the grid's fixed-pitch font.
AnalysisGrid analysisTexts(const FormulaState& state);

// The same with a name of its own for each entry, in entry order ("13C" for a labelled
// isotope; Latin-1), set right-aligned as the symbols are: "   C", "  13C".
AnalysisGrid analysisTexts(const FormulaState& state, const std::vector<std::string>& names);

}  // namespace molarix
