// The high-resolution page recalculates at every keystroke: fine structure, centroids and
// profile at the chosen resolving power. Formulas up to 500 atoms should take well under a
// frame (16 ms), serum albumin under 100 ms. The fine structure alone is set against IsoSpec
// called directly with the same isotopes and threshold, to show what the wrapper costs.

#include <benchmark/benchmark.h>

#include <IsoSpec++/fixedEnvelopes.h>
#include <IsoSpec++/isoSpec++.h>

#include <string>
#include <vector>

#include "engine/hires/centroids.h"
#include "engine/hires/fine_structure.h"
#include "engine/hires/profile.h"

namespace molarix {
namespace {

const PseTabelle& suppliedTable() {
    static const PseTabelle pse = [] {
        PseTabelle t;
        pseinit(t);
        pseladen(t, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT", PseZugriff::nurLesen);
        return t;
    }();
    return pse;
}

struct Formula {
    const char* name;
    Composition composition;
};

// H 1, C 6, N 7, O 8, S 16, Cl 17, Br 35.
const std::vector<Formula>& formulas() {
    static const std::vector<Formula> list = {
        {"caffeine [M+H]+ C8H11N4O2", {{{6, 0, 8}, {1, 0, 11}, {7, 0, 4}, {8, 0, 2}}, 1}},
        {"C6H5Br", {{{6, 0, 6}, {1, 0, 5}, {35, 0, 1}}, 0}},
        {"C100H160N30O30S3", {{{6, 0, 100}, {1, 0, 160}, {7, 0, 30}, {8, 0, 30}, {16, 0, 3}}, 1}},
        {"C250H250", {{{6, 0, 250}, {1, 0, 250}}, 0}},
        {"C150H240N40O50S8Cl4Br4",
         {{{6, 0, 150}, {1, 0, 240}, {7, 0, 40}, {8, 0, 50}, {16, 0, 8}, {17, 0, 4}, {35, 0, 4}},
          1}},
        {"albumin C2934H4615N781O897S39",
         {{{6, 0, 2934}, {1, 0, 4615}, {7, 0, 781}, {8, 0, 897}, {16, 0, 39}}, 0}},
    };
    return list;
}

// range(1): 1 hands the previous result back for its memory, as the page does at every
// keystroke; 0 takes fresh memory every time.
void Keystroke(benchmark::State& state) {
    const Formula& f = formulas()[static_cast<std::size_t>(state.range(0))];
    const bool recycle = state.range(1) != 0;
    state.SetLabel(std::string(f.name) + (recycle ? "" : ", fresh memory"));
    const Resolution resolution{100'000, 0};
    std::size_t lines = 0, points = 0;
    // The page's previous result, from a first run outside the timing.
    FineStructure previous = fineStructure(f.composition, suppliedTable()).structure;
    for (auto _ : state) {
        FineStructureResult fine = fineStructure(f.composition, suppliedTable(), {},
                                                 recycle ? std::move(previous) : FineStructure{});
        const std::vector<Centroid> c = centroids(fine.structure.peaks(), resolution);
        const Profile p = profile(fine.structure.peaks(), resolution);
        benchmark::DoNotOptimize(c.data());
        benchmark::DoNotOptimize(p.points.data());
        lines = fine.structure.peaks().size();
        points = p.points.size();
        previous = std::move(fine.structure);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(Keystroke)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Unit(benchmark::kMillisecond);

void FineStructureAlone(benchmark::State& state) {
    const Formula& f = formulas()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(f.name);
    FineStructure previous = fineStructure(f.composition, suppliedTable()).structure;
    for (auto _ : state) {
        FineStructureResult fine =
            fineStructure(f.composition, suppliedTable(), {}, std::move(previous));
        benchmark::DoNotOptimize(fine.structure.peaks().data());
        previous = std::move(fine.structure);
    }
}
BENCHMARK(FineStructureAlone)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

// IsoSpec on its own, fed with the same isotopes (abundances normalised per element) and the
// same relative threshold 1e-6. range(1): 0 masses and probabilities as they come; 1 the
// same sorted by mass; 2 with the isotope counts, sorted by mass (what the fine structure
// delivers).
void IsoSpecDirect(benchmark::State& state) {
    const Formula& f = formulas()[static_cast<std::size_t>(state.range(0))];
    const bool sorted = state.range(1) >= 1;
    const bool withConfs = state.range(1) == 2;
    state.SetLabel(std::string(f.name) + (withConfs ? ", counts, sorted"
                                          : sorted  ? ", sorted"
                                                    : ", unsorted"));
    const PseTabelle& pse = suppliedTable();
    std::vector<std::vector<double>> masses, probabilities;
    std::vector<int> isotopeNumbers, atomCounts;
    for (const CompositionEntry& e : f.composition.entries) {
        std::vector<double> m, p;
        long double sum = 0;
        for (int i = 1; i <= pse[e.oz].isotopenzahl; ++i) {
            const long double h = pse[e.oz].isotope[i].haeufigkeit;
            if (!(h > 0)) continue;
            m.push_back(static_cast<double>(static_cast<long double>(pse[e.oz].isotope[i].masse)));
            p.push_back(static_cast<double>(h));
            sum += h;
        }
        for (double& x : p) x = static_cast<double>(x / sum);
        masses.push_back(m);
        probabilities.push_back(p);
        isotopeNumbers.push_back(static_cast<int>(m.size()));
        atomCounts.push_back(static_cast<int>(e.count));
    }
    std::vector<const double*> mp, pp;
    for (std::size_t i = 0; i < masses.size(); ++i) {
        mp.push_back(masses[i].data());
        pp.push_back(probabilities[i].data());
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        IsoSpec::Iso iso(static_cast<int>(mp.size()), isotopeNumbers.data(), atomCounts.data(),
                         mp.data(), pp.data());
        IsoSpec::FixedEnvelope envelope =
            IsoSpec::FixedEnvelope::FromThreshold(std::move(iso), 1e-6, false, withConfs);
        if (sorted) envelope.sort_by_mass();
        benchmark::DoNotOptimize(envelope.masses());
        lines = envelope.confs_no();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(IsoSpecDirect)->ArgsProduct({{4, 5}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molarix
