#include "engine/formula/molar_mass.h"

#include "engine/core/number_text.h"

namespace molarix {

namespace {

// The entry's mass in the formula, in extended precision.
long double entryMass(const formelteil& teil, const PseTabelle& pse) {
    return static_cast<long double>(teil.anzahlreal) *
           static_cast<long double>(pse[teil.oz].atommasse);
}

}  // namespace

void molmasseberechnen(FormulaState& state, const PseTabelle& pse) {
    Real48 sum;
    for (int k = 1; k <= kCompositionSize && !state.formelteile[k].symbol.empty(); ++k) {
        sum = static_cast<long double>(sum) + entryMass(state.formelteile[k], pse);
    }
    state.molmasse = sum;
}

void anteileberechnen(FormulaState& state, const PseTabelle& pse) {
    if (static_cast<long double>(state.molmasse) < 1.0L) return;
    for (int k = 1; k <= kCompositionSize && !state.formelteile[k].symbol.empty(); ++k) {
        formelteil& teil = state.formelteile[k];
        teil.anteil = entryMass(teil, pse) / static_cast<long double>(state.molmasse);
    }
}

const std::string& AnalysisGrid::cell(int column, int row) const {
    static const std::string kEmpty;
    if (column < 0 || row < 0 || row >= kRows || column >= static_cast<int>(cells.size())) {
        return kEmpty;
    }
    return cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

namespace {

// The grid with the name of entry k given by name(k, teil).
template <typename Name>
AnalysisGrid analysisGrid(const FormulaState& state, const Name& name) {
    AnalysisGrid grid;
    const int n = entryCount(state);
    const bool withMass = static_cast<long double>(state.molmasse) >= 1.0L;
    grid.columnCount = withMass ? (n < 2 ? 2 : n) : 1;
    grid.cells.resize(static_cast<std::size_t>(grid.columnCount > n ? grid.columnCount : n));

    if (withMass) {
        grid.cells[0][0] = "Molmasse";
        grid.cells[1][0] = formatFixed(state.molmasse, 7, 3);  // " 18.015", "1234.500"
    }
    for (int k = 1; k <= n; ++k) {
        const formelteil& teil = state.formelteile[k];
        auto& column = grid.cells[static_cast<std::size_t>(k - 1)];
        column[1] = name(k, teil);
        if (state.dezimalformel) {
            // "    1.50    ", "    12.50   ": the last blank goes when the count is wider.
            const std::string count = formatFixed(teil.anzahlreal, 4, 2);
            column[2] = "    " + count + "   " + (count.size() == 4 ? " " : "");
        } else {
            // "    2       ", "    12      "
            const std::string count = formatInt(teil.anzahl);
            column[2] = "    " + count + (count.size() == 1 ? " " : "") + "      ";
        }
        // An anteil of 0.11191 gives "  11.191 ".
        column[3] = " " + formatFixed(100.0L * static_cast<long double>(teil.anteil), 7, 3) + " ";
    }
    return grid;
}

}  // namespace

AnalysisGrid analysisTexts(const FormulaState& state) {
    return analysisGrid(state, [](int, const formelteil& teil) {
        return "  " + teil.symbol.str();  // "   C", "  Cl"
    });
}

AnalysisGrid analysisTexts(const FormulaState& state, const std::vector<std::string>& names) {
    return analysisGrid(state, [&names](int k, const formelteil& teil) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        if (i >= names.size()) return "  " + teil.symbol.str();
        // Right-aligned as the stored symbols are: "   C", "  Cl", "  13C".
        return (names[i].size() < 2 ? "   " : "  ") + names[i];
    });
}

}  // namespace molarix
