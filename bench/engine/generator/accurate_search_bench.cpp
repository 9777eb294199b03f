// The accurate-mass search on the supplied element file:
//   caffeine's [M+H]+ at 195.087652 ± 2 ppm over C 0–20, H 0–30, N 0–6, O 0–6;
//   C, H, N, O, P and S, each 0 to 200, at m/z 1000 ± 10 ppm as [M+H]+, with the neutral
//   molecule's RDBE whole and within 0 to 40 (the ion's half-integer), with and without the
//   other filters;
//   and the hits written out as a page or the command line shows them (formulas, m/z, Δ).
// bench/cli/accurate_search_compare.js runs the large case against a JavaScript finder.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/elements/element_table.h"
#include "engine/generator/accurate_search.h"

namespace {

using namespace molarix;

const PseTabelle& supplied() {
    static const std::unique_ptr<PseTabelle> pse = [] {
        auto t = std::make_unique<PseTabelle>();
        pseinit(*t);
        pseladen(*t, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT");
        return t;
    }();
    return *pse;
}

Ion protonated() {
    Ion ion;
    ion.k = 1;
    ion.added.entries.push_back({1, 0, 1});
    ion.z = 1;
    return ion;
}

AccurateQuery caffeine() {
    AccurateQuery q;
    q.elements = {{6, 0, 0, 20}, {1, 0, 0, 30}, {7, 0, 0, 6}, {8, 0, 0, 6}};
    q.mz = 195.087652L;
    q.ion = protonated();
    q.tolerance = {2, ToleranceUnit::ppm};
    return q;
}

// range(0): 0 RDBE range and parity only, 1 also the nitrogen rule, ratios and LEWIS/SENIOR.
AccurateQuery chnops(bool allFilters) {
    AccurateQuery q;
    for (int oz : {6, 1, 7, 8, 15, 16})
        q.elements.push_back({static_cast<std::uint8_t>(oz), 0, 0, 200});
    q.mz = 1000;
    q.ion = protonated();
    q.tolerance = {10, ToleranceUnit::ppm};
    q.filters.rdbe = {{0, 40}};
    q.filters.parity = RdbeParity::halfInteger;
    q.filters.nitrogenRule = allFilters;
    q.filters.elementRatios = allFilters;
    q.filters.lewisSenior = allFilters;
    return q;
}

void BM_AccurateSearchCaffeine(benchmark::State& state) {
    const AccurateQuery q = caffeine();
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = accurateSearch(q, supplied());
        hits = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_AccurateSearchCaffeine)->Unit(benchmark::kMillisecond);

void BM_AccurateSearchChnops(benchmark::State& state) {
    const AccurateQuery q = chnops(state.range(0) != 0);
    std::size_t hits = 0;
    for (auto _ : state) {
        auto result = accurateSearch(q, supplied());
        hits = result->size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_AccurateSearchChnops)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The hits of the large case as a list shows them: formula, ion formula, m/z, Δ ppm, RDBE.
void BM_AccurateHitsShown(benchmark::State& state) {
    const AccurateHits hits = *accurateSearch(chnops(false), supplied());
    for (auto _ : state) {
        const HitFormulas formulas(hits, supplied());
        std::string text;
        double sum = 0;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            formulas.molecule(i, text);
            formulas.ion(i, text);
            sum += hits.deltaPpm(i) + static_cast<double>(*hits.rdbe(i));
        }
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_AccurateHitsShown)->Unit(benchmark::kMillisecond);

}  // namespace
