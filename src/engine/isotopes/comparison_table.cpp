#include "engine/isotopes/comparison_table.h"

#include "engine/core/number_text.h"

namespace molarix {

namespace {

// A number text of the table, at most 12 characters.
std::string cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}
std::string fixed(long double x, int w, int d) {
    return cut(formatFixed(x, w, d), 12);
}

}  // namespace

ComparisonTable comparisonTexts(const SpectrumState& s, Real48 molmasse, Real48 summe) {
    ComparisonTable t;
    const int n = s.vergleichzeilen;
    t.rowCount = n + 2 > kComparisonMinRows ? n + 2 : kComparisonMinRows;
    t.rows.resize(static_cast<std::size_t>(n) + 2);

    auto& head = t.rows[0];
    head[0] = "Exp.";
    head[1] = fixed(s.mittelmasse, 6, 1);
    head[3] = "Sim.";
    head[4] = fixed(molmasse, 6, 1);
    head[5] = "Diff.";

    for (int i = 1; i <= n; ++i) {
        const peak& e = s.vergleichexp[i];
        const peak& c = s.vergleichsim[i];
        auto& row = t.rows[static_cast<std::size_t>(i)];
        row[0] = cut(formatInt(i, 2), 12);  // rows from 100 on keep all three digits
        row[1] = fixed(e.masse, 6, 1);
        row[2] = fixed(e.haeufigkeit, 5, 1);
        row[3] = fixed(c.masse, 6, 1);
        row[4] = fixed(c.haeufigkeit, 5, 1);
        row[5] = fixed(Real48(e.haeufigkeit - c.haeufigkeit), 7, 2);
    }
    t.rows[static_cast<std::size_t>(n) + 1][5] = fixed(summe, 7, 2);
    return t;
}

std::string observedLine(std::int64_t masse, Real48 haeufigkeit) {
    return cut(cut(formatInt(masse, 7), 10) + "   " + cut(formatFixed(haeufigkeit, 9, 5), 10), 20);
}

std::vector<std::string> weggelassenMeldungen(const SpectrumState& s, const Peaktabelle& peaks,
                                              const Ausrichtung& a) {
    std::vector<std::string> out;
    if (!a.beobachtetAusserhalb.empty()) {
        std::string m = "Der Vergleich fasst nur " + std::to_string(kAlignedRows) +
                        " Zeilen; nicht verglichen: beobachtete Peaks";
        for (int i : a.beobachtetAusserhalb) m += " " + formatFixed(s.beobachtet[i].masse, 0, 0);
        out.push_back(m);
    }
    if (!a.berechnetAusserhalb.empty()) {
        const Real48 von = peaks[a.berechnetAusserhalb.front()].masse;
        const Real48 bis = peaks[a.berechnetAusserhalb.back()].masse;
        out.push_back("Der Vergleich fasst nur " + std::to_string(kAlignedRows) +
                      " Zeilen; nicht verglichen: " + std::to_string(a.berechnetAusserhalb.size()) +
                      " berechnete Peaks von " + formatFixed(von, 0, 1) + " bis " +
                      formatFixed(bis, 0, 1));
    }
    return out;
}

}  // namespace molarix
