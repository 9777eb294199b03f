// Formulas that once kept the molecule page busy for seconds at one keystroke: huge counts
// of two-isotope elements, and ten isotopes at masses a power of ten apart; and those that
// were refused only after the whole work bound: argon's three isotopes at huge counts, and
// Ar397672, the largest argon count whose pattern still fits the bound. Each must end
// within about a tenth of a second, with its pattern or with the message that it needs too
// many combinations. The supplied element file, and the damaged one of the second kind.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/elements/element_table.h"
#include "engine/isotopes/formula_calculation.h"

namespace molarix {
namespace {

const std::string kSource = MOLARIX_SOURCE_DIR;

void formula(benchmark::State& state, const std::string& file, const std::string& text) {
    auto pse = std::make_unique<PseTabelle>();
    pseinit(*pse);
    pseladen(*pse, kSource + "/" + file);
    Formelrechnung r;
    for (auto _ : state) {
        formelrechnen(r, *pse, text, Musterwahl::ganzzahlig);
        benchmark::DoNotOptimize(r.peaktabelle);
    }
    state.counters["refused"] = r.musterfehler ? 1 : 0;
}

const std::string kSupplied = "data/PSE.DAT";
const std::string kPowersOfTen = "tests/engine/isotopes/data/masses-powers-of-ten.dat";

BENCHMARK_CAPTURE(formula, C888888888B88888888, kSupplied, std::string("C888888888B88888888"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, C99999999B9999999, kSupplied, std::string("C99999999B9999999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Cl999999Br999999, kSupplied, std::string("Cl999999Br999999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, C60Cl40Br30Sn20, kSupplied, std::string("C60Cl40Br30Sn20"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Sn9999Xe9999, kSupplied, std::string("Sn9999Xe9999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Sn999Xe999Hg999Cd999Te999Mo999Ru999Nd999, kSupplied,
                  std::string("Sn999Xe999Hg999Cd999Te999Mo999Ru999Nd999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Ar2147483647Ca1073741824, kSupplied,
                  std::string("Ar2147483647Ca1073741824"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Ar21474836Ca10737418, kSupplied, std::string("Ar21474836Ca10737418"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Ar2147483647, kSupplied, std::string("Ar2147483647"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Ar999999999, kSupplied, std::string("Ar999999999"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, Ar397672, kSupplied, std::string("Ar397672"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(formula, F6F6_powers_of_ten, kPowersOfTen, std::string("F6F6"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molarix
