// The comparison page: observed peaks typed in and removed, formulas typed, each change
// followed by the comparison (alignment, fit, table and plot). The pattern is either the
// one of a typed formula on the supplied element table or a peak table of any masses and
// abundances, as a damaged element file can make the isotope engine produce.
//
// The observed list is followed by a plain model: the peaks taken are exactly those with a
// mass and an abundance above 0 while the table has room, in the order of entry.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/number_text.h"
#include "engine/isotopes/comparison_plot.h"
#include "engine/isotopes/comparison_table.h"
#include "engine/isotopes/spectrum_alignment.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

struct Observed {
    std::int64_t masse;
    Real48 haeufigkeit;
};

void checkModel(const SpectrumState& s, const std::vector<Observed>& model) {
    const int n = static_cast<int>(model.size());
    FUZZ_CHECK(observedCount(s) == n);
    FUZZ_CHECK(s.beobachtetindex == n + 1);
    for (int i = 1; i <= n; ++i) {
        const Observed& o = model[static_cast<std::size_t>(i - 1)];
        FUZZ_CHECK(s.beobachtet[i].masse == Real48(static_cast<long double>(o.masse)));
        FUZZ_CHECK(s.beobachtet[i].haeufigkeit == static_cast<long double>(o.haeufigkeit));
    }
}

// The comparison as the page runs it after every change, with what it shows.
void vergleichen(SpectrumState& s, const Peaktabelle& pattern, Real48 molmasse, int width,
                 int height) {
    const Ausrichtung a = ausrichten(s, pattern);
    FUZZ_CHECK(s.vergleichzeilen >= 0 && s.vergleichzeilen <= kAlignedRows);
    // What did not fit is named by entry, each once, in list order.
    for (const auto& [list, count] : {std::pair{&a.beobachtetAusserhalb, observedCount(s)},
                                      std::pair{&a.berechnetAusserhalb, peakCount(pattern)}}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            FUZZ_CHECK((*list)[i] >= 1 && (*list)[i] <= count);
            if (i > 0) FUZZ_CHECK((*list)[i] > (*list)[i - 1]);
        }
    }
    const Real48 summe = abweichung(s);
    FUZZ_CHECK(static_cast<long double>(summe) >= 0);
    const ComparisonTable table = comparisonTexts(s, molmasse, summe);
    FUZZ_CHECK(static_cast<int>(table.rows.size()) == s.vergleichzeilen + 2);
    FUZZ_CHECK(table.rowCount >= kComparisonMinRows &&
               table.rowCount >= static_cast<int>(table.rows.size()));
    comparisonPlot(s, width, height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const PseTabelle& pse = fuzz::suppliedTable();
    auto s = std::make_unique<SpectrumState>();
    auto pattern = std::make_unique<Peaktabelle>();
    Real48 molmasse;
    std::vector<Observed> model;
    int formulas = 0;
    const int width = in.ConsumeIntegralInRange(0, 2000);
    const int height = in.ConsumeIntegralInRange(0, 1500);

    for (int step = 0; step < 24 && in.remaining_bytes() > 0; ++step) {
        try {
            switch (in.ConsumeIntegralInRange(0, 3)) {
                case 0: {
                    // "Hinzufügen", once or a few times before the next comparison: texts
                    // that do not convert read as 0, which is not taken.
                    for (int k = in.ConsumeIntegralInRange(1, 16); k > 0; --k) {
                        const std::int64_t masse = readInteger(in.ConsumeRandomLengthString(24));
                        const Real48 h = readReal(in.ConsumeRandomLengthString(24)).value_or(0.0L);
                        const bool taken = addObservedPeak(*s, masse, h);
                        FUZZ_CHECK(taken == (masse > 0 && static_cast<long double>(h) > 0 &&
                                             model.size() < kObservedSize));
                        if (!taken) continue;
                        model.push_back({masse, h});
                        observedLine(masse, h);
                    }
                    break;
                }
                case 1: {
                    // "Entfernen" of the selected line; an index outside the table does
                    // nothing.
                    if (in.ConsumeBool() || model.empty()) {
                        const int k = in.ConsumeBool() ? in.ConsumeIntegralInRange(-5, 0)
                                                       : in.ConsumeIntegralInRange(301, 400);
                        removeObservedPeak(*s, k);
                    } else {
                        const int k = in.ConsumeIntegralInRange(1, static_cast<int>(model.size()));
                        removeObservedPeak(*s, k);
                        model.erase(model.begin() + (k - 1));
                    }
                    break;
                }
                case 2: {
                    // A formula typed: the comparison computes a pattern for fractional
                    // counts too. A pattern may take a tenth of a second; a few per input
                    // are enough for the comparison, which is what this target is about.
                    const std::string text = in.ConsumeRandomLengthString(kMaxFormulaLength);
                    if (++formulas > 4) break;
                    auto r = std::make_unique<Formelrechnung>(
                        formelrechnen(pse, text, Musterwahl::immer));
                    *pattern = r->peaktabelle;
                    molmasse = r->formel.molmasse;
                    break;
                }
                case 3: {
                    // A pattern of any peaks, ended by a mass of 0.
                    pattern->fill(peak{});
                    const int n = in.ConsumeIntegralInRange(0, kPeakTableSize);
                    for (int i = 1; i <= n && in.remaining_bytes() > 0; ++i) {
                        (*pattern)[i] = peak{Real48(in.ConsumeFloatingPoint<double>()),
                                             in.ConsumeFloatingPoint<double>()};
                    }
                    molmasse = Real48(in.ConsumeFloatingPoint<double>());
                    break;
                }
            }
        } catch (const RunError&) {
        }
        checkModel(*s, model);
        try {
            vergleichen(*s, *pattern, molmasse, width, height);
        } catch (const RunError&) {
        }
    }
    return 0;
}
