// The reaction planner: reaction lines, yields, the position field and the planner grid's
// cells (excess, stoichiometry, mass, amount, density, concentration) typed in any order,
// each step run as the page or the planner window runs it, on the supplied element table.
// A step that ends in RunError leaves the batch as it stands, and the next step goes on
// from there, as the program goes on with the next event.
//
// After every step that recomputed the batch, all amounts must share one scale:
// einwaage / (molgewicht * ueberschuss * stoech * Y(zeile)) is the same for every
// substance (Y the product of the yields up to its line), and the anchor keeps the mass or
// amount just typed for it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/number_text.h"
#include "engine/reaction/batch_calculation.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

// Magnitudes far from the ends of the Real48 range, where a few roundings cannot matter.
bool ordinary(long double x) {
    const long double a = std::fabs(x);
    return a >= 1e-6L && a <= 1e6L;
}

bool close(long double a, long double b) {
    return std::fabs(a - b) <= 1e-9L * std::max(std::fabs(a), std::fabs(b));
}

long double yieldUpTo(const ReactionState& r, int zeile) {
    long double y = 1.0L;
    for (int i = 1; i <= zeile; ++i) y *= static_cast<long double>(r.ausbeute[i]);
    return y;
}

void checkOneScale(const ReactionState& r) {
    std::optional<long double> scale;
    for (int i = 1; i <= substanzzahl(r.ansatz); ++i) {
        const substanz& s = r.ansatz[i];
        const long double y = yieldUpTo(r, s.zeile);
        if (!ordinary(s.molgewicht) || !ordinary(s.ueberschuss) || !ordinary(s.stoech) ||
            !ordinary(y) || !ordinary(s.einwaage)) {
            continue;
        }
        const long double k = static_cast<long double>(s.einwaage) /
                              (s.molgewicht * static_cast<long double>(s.ueberschuss) *
                               static_cast<long double>(s.stoech) * y);
        if (scale) FUZZ_CHECK(close(k, *scale));
        scale = k;
    }
}

// The planner grid's texts, as the window shows them after every step.
void showPlanner(const ReactionState& r) {
    for (int i = 1; i <= substanzzahl(r.ansatz); ++i) {
        const substanz& s = r.ansatz[i];
        const long double einwaage = s.einwaage;
        formatFixed(s.molgewicht, 8, 3);
        formatFixed(s.ueberschuss, 8, 3);
        formatFixed(s.stoech, 8, 3);
        formatFixed(einwaage, 8, 3);
        formatFixed(einwaage / s.molgewicht, 8, 3);
        if (s.dichte > 0.0L) formatFixed(einwaage / s.dichte, 8, 3);
        if (s.konzentration > 0.0L) formatFixed(einwaage / s.konzentration / s.molgewicht, 8, 3);
    }
    ausgelassenMeldung(r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const PseTabelle& pse = fuzz::suppliedTable();
    auto r = std::make_unique<ReactionState>();
    FormulaState formula;
    bool oneScale = false;  // the last step recomputed every amount

    for (int step = 0; step < 32 && in.remaining_bytes() > 0; ++step) {
        const int n = substanzzahl(r->ansatz);
        try {
            switch (in.ConsumeIntegralInRange(0, 3)) {
                case 0: {
                    // A line field left after typing: stored even when empty, evaluated when not.
                    const int zeile = in.ConsumeIntegralInRange(1, kReactionLines);
                    setZeilentext(*r, zeile, in.ConsumeRandomLengthString(kMaxLineLength + 10));
                    if (r->zeilentext[zeile].empty()) break;
                    oneScale = false;
                    auswerten(*r, formula, pse);
                    oneScale = true;
                    break;
                }
                case 1: {
                    // A yield typed on the page (lines 2 to 5), or given on the command line
                    // (1 to 10), then the batch rescaled from the current position.
                    const int zeile = in.ConsumeIntegralInRange(1, kYieldCount);
                    const auto value = readRealStrict(in.ConsumeRandomLengthString(16));
                    if (!value) break;
                    oneScale = false;
                    r->ausbeute[zeile] = *value;
                    if (r->zeilentext[1].empty() || !r->aktpos) break;
                    // "0" is the first substance; the position goes over as its low 8 bits.
                    const auto anchor = static_cast<std::uint8_t>(*r->aktpos == 0 ? 1 : *r->aktpos);
                    berechnen(*r, anchor, 0);
                    // An anchor without a substance rescales nothing.
                    oneScale = anchor >= 1 && anchor <= n;
                    break;
                }
                case 2: {
                    // A cell of the planner grid confirmed with Enter; the grid shows a column
                    // per substance and at least one.
                    const int col = in.ConsumeIntegralInRange(1, n < 1 ? 1 : n);
                    const int row = in.ConsumeIntegralInRange<int>(kUeberschuss, kKonz);
                    const auto value = readRealStrict(in.ConsumeRandomLengthString(16));
                    r->aktpos = col;  // the selected column is the position
                    // A throw while rescaling leaves the scales unchecked.
                    if (value) oneScale = false;
                    if (!werteintragen(*r, col, row, value)) break;
                    if (n == 0) break;
                    oneScale = true;
                    // The anchor keeps what was typed for it, when its factors allow that.
                    const substanz& a = r->ansatz[col];
                    const long double y = yieldUpTo(*r, a.zeile);
                    if (!ordinary(y) || y < 0.0L || !ordinary(a.molgewicht) ||
                        !ordinary(a.ueberschuss) || !ordinary(a.stoech)) {
                        break;
                    }
                    if (row == kEinwaage && ordinary(*value)) {
                        FUZZ_CHECK(close(a.einwaage, *value));
                    } else if (row == kMolmenge && ordinary(*value)) {
                        FUZZ_CHECK(close(a.einwaage / static_cast<long double>(a.molgewicht),
                                         r->sollmenge));
                    }
                    break;
                }
                case 3:
                    // The position field typed: none while it holds no whole number.
                    r->aktpos = readIntegerStrict(in.ConsumeRandomLengthString(12));
                    break;
            }
        } catch (const RunError&) {
            oneScale = false;
        }
        if (oneScale) checkOneScale(*r);
        showPlanner(*r);
    }
    return 0;
}
