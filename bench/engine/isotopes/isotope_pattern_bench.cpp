// The isotope pattern is recalculated at every keystroke on the molecule page, so its time
// for large molecules is what the user feels while typing.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/formula/formula_scanner.h"
#include "engine/isotopes/isotope_pattern.h"

namespace molarix {
namespace {

// Real isotope data of the elements of a protein.
PseTabelle proteinElements() {
    PseTabelle pse;
    pseinit(pse);
    struct Iso {
        long double masse, haeufigkeit;
    };
    auto put = [&](int z, const char* symbol, long double atommasse,
                   std::initializer_list<Iso> isos) {
        elementdaten& e = pse[z];
        e.symbol.assign(symbol);
        e.atommasse = atommasse;
        int j = 0;
        for (const Iso& i : isos) {
            ++j;
            e.isotope[j].masse = i.masse;
            e.isotope[j].haeufigkeit = i.haeufigkeit;
        }
        e.isotopenzahl = static_cast<std::uint8_t>(j);
    };
    put(1, " H", 1.008L, {{1.00782503207L, 0.999885L}, {2.0141017778L, 0.000115L}});
    put(6, " C", 12.011L, {{12.0L, 0.9893L}, {13.0033548378L, 0.0107L}});
    put(7, " N", 14.007L, {{14.0030740048L, 0.99636L}, {15.0001088982L, 0.00364L}});
    put(8, " O", 15.999L,
        {{15.99491461956L, 0.99757L}, {16.99913170L, 0.00038L}, {17.9991610L, 0.00205L}});
    put(16, " S", 32.06L,
        {{31.97207100L, 0.9499L},
         {32.97145876L, 0.0075L},
         {33.96786690L, 0.0425L},
         {35.96708076L, 0.0001L}});
    return pse;
}

void pattern(benchmark::State& state, const std::string& formula) {
    const PseTabelle pse = proteinElements();
    FormulaState fs;
    setFormula(fs, formula);
    formelleeren(fs);
    formelzerlegen(fs, pse);
    IsotopeState iso;
    for (auto _ : state) {
        isotopenmuster(iso, fs, pse);
        benchmark::DoNotOptimize(iso.peaktabelle);
    }
    state.counters["peaks"] = peakCount(iso.peaktabelle);
    state.counters["steps"] = static_cast<double>(iso.arbeit);
}

BENCHMARK_CAPTURE(pattern, glucose, std::string("C6H12O6"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pattern, insulin, std::string("C254H377N65O75S6"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern, albumin, std::string("C2934H4615N781O897S39"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pattern, protein_1e5_atoms, std::string("C20000H31000N5500O6000S150"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molarix
