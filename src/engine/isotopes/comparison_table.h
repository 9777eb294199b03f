#pragma once
// The texts of the comparison page: the table of aligned rows and the line of an observed
// peak. The page and the command-line tool print the same texts.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/real48.h"
#include "engine/isotopes/spectrum_alignment.h"

namespace molarix {

inline constexpr int kComparisonColumns = 6;
inline constexpr int kComparisonMinRows = 22;

struct ComparisonTable {
    // The grid's row count: every data row and the sum row below them, at least 22.
    int rowCount = kComparisonMinRows;
    // rows[r][c] for rows 0 (headings) to vergleichzeilen + 1 (the sum); a cell that the
    // comparison does not write is empty.
    std::vector<std::array<std::string, kComparisonColumns>> rows;
};

// Headings "Exp.", mean mass, "Sim.", molar mass, "Diff."; per row its number, the observed
// and the calculated mass and abundance (0.0 where a row has no such peak) and their
// difference; the sum of squares s under the last difference.
ComparisonTable comparisonTexts(const SpectrumState& s, Real48 molmasse, Real48 summe);

// The list line of an observed peak: the mass in 7 characters, three blanks, the abundance
// as 9:5 ("     35   100.00000"); each number cut to 10 characters, the line to 20.
std::string observedLine(std::int64_t masse, Real48 haeufigkeit);

// What the user is told about the peaks an alignment could not place: one notice per list
// that lost any ("Der Vergleich fasst nur 250 Zeilen; nicht verglichen: …"), none when the
// alignment is complete.
std::vector<std::string> weggelassenMeldungen(const SpectrumState& s, const Peaktabelle& peaks,
                                              const Ausrichtung& a);

}  // namespace molarix
