// The candidate search on the large case: C, H, N, O, P and S, each with counts 0 to 200,
// against the target mass 1000, with a narrow and a wide tolerance.

#include <benchmark/benchmark.h>

#include "engine/elements/element_table.h"
#include "engine/formula/formula_scanner.h"
#include "engine/generator/candidate_search.h"

namespace {

using namespace molarix;

PseTabelle chnopsTable() {
    PseTabelle pse;
    pseinit(pse);
    const struct {
        int z;
        const char* symbol;
        long double masse;
    } elements[] = {{1, " H", 1.008L},  {6, " C", 12.011L},  {7, " N", 14.007L},
                    {8, " O", 15.999L}, {15, " P", 30.974L}, {16, " S", 32.06L}};
    for (const auto& e : elements) {
        pse[e.z].symbol.assign(e.symbol);
        pse[e.z].atommasse = e.masse;
    }
    return pse;
}

void BM_FragmentSearch(benchmark::State& state) {
    const PseTabelle pse = chnopsTable();
    FormulaState f;
    setFormula(f, "CHNOPS");
    formelleeren(f);
    formelzerlegen(f, pse);
    GeneratorState g;
    fragmentvorbereiten(g, f, pse);
    for (int s = 1; s <= 6; ++s) {
        g.fragmentelemente[s].von = 0;
        g.fragmentelemente[s].bis = 200;
    }
    g.zielmasse = 1000;
    g.toleranz = static_cast<long double>(state.range(0)) / 1000.0L;
    std::size_t hits = 0;
    for (auto _ : state) {
        vielfacheberechnen(g, f);
        auto result = kandidatensuche(g, f);
        hits = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

// The argument is the tolerance in thousandths: 0.01 and 0.5.
BENCHMARK(BM_FragmentSearch)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
