// The batch calculation at the table's capacity: 64 substances, every one of them carried
// over on the second and later evaluations (64 x 64 comparisons).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/reaction/batch_calculation.h"

namespace {

using namespace molarix;

PseTabelle smallTable() {
    PseTabelle pse;
    pseinit(pse);
    pse[1].symbol.assign(" H");
    pse[1].atommasse = 1.008L;
    pse[6].symbol.assign(" C");
    pse[6].atommasse = 12.011L;
    pse[8].symbol.assign(" O");
    pse[8].atommasse = 15.999L;
    return pse;
}

void fullBatch(ReactionState& r) {
    r.ausbeute.fill(Real48(1.0L));
    // 13 pieces a line, 65 in all: the table fills up and one piece is left out.
    const std::string pieces = " H2+O2+CO+C+H2O+CH4+CO2+C2H6+C2H4+C2H2+C3H8+CH2O+H2O2";
    for (int j = 1; j <= kReactionLines; ++j) setZeilentext(r, j, std::to_string(j) + pieces);
}

void BM_Auswerten64(benchmark::State& st) {
    const PseTabelle pse = smallTable();
    FormulaState formula;
    ReactionState r;
    fullBatch(r);
    auswerten(r, formula, pse);
    r.ansatz[1].einwaage = 4.032L;
    berechnen(r, 1, 2);
    for (auto _ : st) {
        auswerten(r, formula, pse);
        benchmark::DoNotOptimize(r.ansatz[64].einwaage);
    }
    st.counters["substanzen"] = substanzzahl(r.ansatz);
}
BENCHMARK(BM_Auswerten64);

void BM_Berechnen64(benchmark::State& st) {
    const PseTabelle pse = smallTable();
    FormulaState formula;
    ReactionState r;
    fullBatch(r);
    auswerten(r, formula, pse);
    r.ansatz[1].einwaage = 4.032L;
    for (auto _ : st) {
        berechnen(r, 1, 2);
        benchmark::DoNotOptimize(r.ansatz[64].einwaage);
    }
}
BENCHMARK(BM_Berechnen64);

}  // namespace
