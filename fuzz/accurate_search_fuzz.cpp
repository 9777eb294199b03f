// The accurate-mass search's inputs as a user types them: up to four elements with their
// counts ("C=0-20", "13C=0-2"), a tolerance ("5ppm", "2 mDa", "0.01"), an RDBE range, an ion
// ("[M+H]+"), the filters, and an observed peak list as pasted or read from a file. What
// reads is checked against its promise; then the search runs on the elements read (counts cut
// to at most kMaxCombinations combinations) and its hits are checked against an enumeration
// of every combination, written here from the rules alone: m/z = (k·M + added − lost −
// z·mₑ)/|z| with M summed over the elements in order, |m/z − target| within the tolerance,
// the ion possible (k·n + added ≥ lost), and the filters as the pure functions say.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/formula/abbreviations.h"
#include "engine/formula/ion.h"
#include "engine/generator/accurate_search.h"
#include "engine/generator/search_input.h"
#include "engine/hires/observed_peaks.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

constexpr long double kMaxCombinations = 20000;

std::vector<std::vector<int>> enumerate(const AccurateQuery& q, const PseTabelle& pse) {
    std::vector<std::vector<int>> hits;
    const std::size_t n = q.elements.size();
    std::vector<long double> masses;
    for (const SearchElement& e : q.elements) masses.push_back(*entryMass(e.oz, e.massenzahl, pse));
    const std::optional<long double> added = compositionMass(q.ion.added, pse);
    const std::optional<long double> lost = compositionMass(q.ion.lost, pse);
    if (!added || !lost) return hits;
    const long double tol = q.tolerance.inU(q.mz);
    std::vector<int> c(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (q.elements[i].von > q.elements[i].bis) return hits;
        c[i] = q.elements[i].von;
    }
    while (true) {
        long double m = 0;
        Composition molecule;
        for (std::size_t i = 0; i < n; ++i) {
            m += c[i] * masses[i];
            if (c[i] > 0)
                molecule.entries.push_back(
                    {q.elements[i].oz, q.elements[i].massenzahl, static_cast<long double>(c[i])});
        }
        const long double mz = massToCharge(q.ion.k * m + *added - *lost, q.ion.z);
        if (std::fabs(mz - q.mz) <= tol) {
            const IonComposition ion = ionComposition(molecule, q.ion);
            if (ion.ok && passesFilters(molecule, ion.composition, q.filters, pse))
                hits.push_back(c);
        }
        std::size_t i = n;
        while (i > 0 && c[i - 1] == q.elements[i - 1].bis) {
            c[i - 1] = q.elements[i - 1].von;
            --i;
        }
        if (i == 0) break;
        ++c[i - 1];
    }
    std::sort(hits.begin(), hits.end());
    return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const PseTabelle& pse = fuzz::suppliedTable();
    static const Abbreviations abbreviations = Abbreviations::defaults(pse);
    std::string message;

    AccurateQuery q;
    const int count = in.ConsumeIntegralInRange(0, 4);
    for (int i = 0; i < count; ++i) {
        const std::string text = in.ConsumeRandomLengthString(40);
        const std::optional<SearchElement> e = parseSearchElement(text, pse, "--element", message);
        if (!e) {
            FUZZ_CHECK(!message.empty());
            continue;
        }
        FUZZ_CHECK(e->oz >= 1 && e->oz <= kLastElement);
        FUZZ_CHECK(0 <= e->von && e->von <= e->bis && e->bis <= kMaxSearchCount);
        FUZZ_CHECK(entryMass(e->oz, e->massenzahl, pse).has_value());
        const bool twice = std::any_of(
            q.elements.begin(), q.elements.end(),
            [&](const SearchElement& x) { return x.oz == e->oz && x.massenzahl == e->massenzahl; });
        if (!twice) q.elements.push_back(*e);
    }

    const std::string tolerance = in.ConsumeRandomLengthString(20);
    if (const std::optional<MassTolerance> t =
            parseMassTolerance(tolerance, "--toleranz", message)) {
        FUZZ_CHECK(t->value >= 0 && t->value <= 1e6L);
        q.tolerance = *t;
    }
    const std::string range = in.ConsumeRandomLengthString(20);
    if (const auto r = parseRdbeRange(range, "--rdbe", message)) {
        FUZZ_CHECK(std::isfinite(r->first) && r->first <= r->second &&
                   std::fabs(r->second) <= 1e6L);
        q.filters.rdbe = r;
    }
    const std::string ionText = in.ConsumeRandomLengthString(30);
    const IonParse ion = parseIon(ionText, pse, abbreviations);
    if (ion.ok) q.ion = ion.ion;
    q.filters.parity = static_cast<RdbeParity>(in.ConsumeIntegralInRange(0, 2));
    q.filters.nitrogenRule = in.ConsumeBool();
    q.filters.elementRatios = in.ConsumeBool();
    q.filters.ratioTable = in.ConsumeBool() ? RatioTable::common : RatioTable::extended;
    q.filters.lewisSenior = in.ConsumeBool();

    // The target: any m/z, or that of a combination of the counts, moved within or beyond
    // the tolerance.
    long double combinations = 1;
    for (SearchElement& e : q.elements) {
        e.bis = std::min(e.bis, e.von + in.ConsumeIntegralInRange(0, 40));
        combinations *= e.bis - e.von + 1;
    }
    const bool exact = in.ConsumeBool();
    q.mz = in.ConsumeFloatingPointInRange(1e-3, 3000.0);

    // The observed list: whatever is left, as pasted.
    const std::string observed = in.ConsumeRemainingBytesAsString();
    const ObservedPeakList list = readObservedPeaks(observed);
    for (const ObservedPeak& p : list.peaks) {
        FUZZ_CHECK(p.mz > 0 && std::isfinite(p.mz) && p.intensity >= 0 &&
                   std::isfinite(p.intensity));
    }
    FUZZ_CHECK(list.skippedLineNumbers.size() <= std::min<std::size_t>(list.skippedLines, 100));

    if (q.elements.empty() || combinations > kMaxCombinations || q.ion.k > 5) return 0;
    if (exact) {
        // The m/z of the counts from the middle of each range.
        Composition molecule;
        long double m = 0;
        for (const SearchElement& e : q.elements) {
            const int c = (e.von + e.bis) / 2;
            m += c * *entryMass(e.oz, e.massenzahl, pse);
        }
        const std::optional<long double> added = compositionMass(q.ion.added, pse);
        const std::optional<long double> lost = compositionMass(q.ion.lost, pse);
        if (added && lost) {
            const long double mz = massToCharge(q.ion.k * m + *added - *lost, q.ion.z);
            if (mz > 0) q.mz = mz;
        }
    }
    std::optional<AccurateHits> hits;
    try {
        hits = accurateSearch(q, pse);
    } catch (const RunError&) {
        return 0;
    }
    FUZZ_CHECK(hits.has_value());
    std::vector<std::vector<int>> found;
    const HitFormulas formulas(*hits, pse);
    for (std::size_t i = 0; i < hits->size(); ++i) {
        found.push_back(hits->hit(i).counts);
        std::string molecule, ionFormula;
        formulas.molecule(i, molecule);
        formulas.ion(i, ionFormula);
        FUZZ_CHECK(molecule == hillFormula(hits->molecule(i), pse));
        FUZZ_CHECK(ionFormula == hillFormula(hits->ion(i), pse));
    }
    std::sort(found.begin(), found.end());
    FUZZ_CHECK(found == enumerate(q, pse));
    return 0;
}
