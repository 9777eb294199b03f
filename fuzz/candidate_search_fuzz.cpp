// The sum-formula generator: a Fragment formula typed on the supplied element table (with
// up to three atomic masses changed as the element page allows), atomic or most abundant
// isotopes' masses, ranges per slot as the ranges grid takes them, a target mass and a
// tolerance, and the search, keeping its hits and handing them over one by one. Searches
// of at most kMaxCombinations combinations are checked against an enumeration of every one
// of them, written here from the rules alone: counts in list order (slot 1 slowest),
// masses summed slot by slot with each sum stored as a Real48, a combination dropped as
// soon as a partial sum reaches zielmasse + toleranz, a hit when |mass - zielmasse| stored
// as a Real48 is at most toleranz.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/generator/candidate_search.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

constexpr long double kMaxCombinations = 50000;

struct Hit {
    std::vector<std::uint8_t> counts;
    long double masse;
};

std::vector<Hit> enumerate(const std::vector<long double>& masse, const std::vector<int>& lo,
                           const std::vector<int>& hi, long double ziel, long double toleranz) {
    std::vector<Hit> hits;
    const std::size_t slots = masse.size();
    for (std::size_t h = 0; h < slots; ++h) {
        if (lo[h] > hi[h]) return hits;
    }
    const long double bound = ziel + toleranz;
    std::vector<int> c(lo);
    while (true) {
        long double m = 0;
        bool below = true;
        for (std::size_t h = 0; h < slots && below; ++h) {
            const long double multiple = Real48(static_cast<long double>(c[h]) * masse[h]);
            m = Real48(multiple + m);
            below = m < bound;
        }
        if (below && static_cast<long double>(Real48(std::fabs(m - ziel))) <= toleranz) {
            hits.push_back({std::vector<std::uint8_t>(c.begin(), c.end()), m});
        }
        std::size_t h = slots;
        while (h > 0 && c[h - 1] == hi[h - 1]) {
            c[h - 1] = lo[h - 1];
            --h;
        }
        if (h == 0) return hits;
        ++c[h - 1];
    }
}

// The exact mass of the first of the isotopes in use with the largest abundance above 0;
// 0 when there is none.
long double mostAbundantMass(const elementdaten& e) {
    long double masse = 0, largest = 0;
    for (int j = 1; j <= std::min<int>(e.isotopenzahl, 10); ++j) {
        if (e.isotope[j].haeufigkeit > largest) {
            largest = e.isotope[j].haeufigkeit;
            masse = e.isotope[j].masse;
        }
    }
    return masse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    auto pse = std::make_unique<PseTabelle>(fuzz::suppliedTable());
    for (int i = in.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        const int z = in.ConsumeIntegralInRange(0, kLastElement);
        (*pse)[z].atommasse = Real48(in.ConsumeFloatingPointInRange(-50.0, 500.0));
    }

    auto r = std::make_unique<Formelrechnung>(
        formelrechnen(*pse, in.ConsumeRandomLengthString(kMaxFormulaLength), Musterwahl::keines));
    if (!r->geprueft() || r->rechenfehler) return 0;
    const FormulaState& f = r->formel;

    // The atomic masses, or the exact mass of each element's most abundant isotope for a
    // high-resolution search.
    const bool hochaufloesend = in.ConsumeBool();
    auto g = std::make_unique<GeneratorState>();
    fragmentvorbereiten(*g, f, *pse,
                        hochaufloesend ? Slotmasse::hauptisotop : Slotmasse::atommasse);
    int rows = 0;  // the rows of the ranges grid: the leading entries with a positive count
    while (rows < kFragmentSlots && f.formelteile[rows + 1].anzahl > 0) ++rows;
    for (int i = 1; i <= rows; ++i) {
        if (in.ConsumeBool()) continue;  // the default range stays
        const auto [von, bis] = clampRange(in.ConsumeIntegralInRange<std::int64_t>(-3, 203),
                                           in.ConsumeIntegralInRange<std::int64_t>(-3, 203));
        g->fragmentelemente[i].von = von;
        g->fragmentelemente[i].bis = bis;
    }
    for (int i = rows + 1; i <= kFragmentSlots; ++i) g->fragmentelemente[i] = fragmentelement{};

    // The entries of the composition and the slots every candidate has.
    int entries = 0;
    while (entries < kCompositionSize && f.formelteile[entries + 1].anzahl != -1) ++entries;
    const int slots = rows > 0 ? rows : 1;
    std::vector<long double> masse;
    std::vector<int> lo, hi;
    long double combinations = 1;
    for (int h = 1; h <= slots && h <= kFragmentSlots; ++h) {
        const fragmentelement& e = g->fragmentelemente[h];
        const elementdaten& element = (*pse)[f.formelteile[h].oz];
        masse.push_back(h > rows         ? 0.0L
                        : hochaufloesend ? mostAbundantMass(element)
                                         : static_cast<long double>(element.atommasse));
        lo.push_back(std::max(e.von, 0));
        hi.push_back(std::min(e.bis, kMaxFragmentCount));
        combinations *= std::max(hi.back() - lo.back() + 1, 0);
    }

    // The target: any mass, or one that a combination hits exactly, moved by a tolerance
    // or a little more, to try the window's edges.
    const long double toleranz = Real48(
        in.ConsumeBool() ? 0.0L
                         : static_cast<long double>(in.ConsumeFloatingPointInRange(-1.0, 30.0)));
    long double ziel = 0;
    if (in.ConsumeBool()) {
        ziel = Real48(in.ConsumeFloatingPointInRange(-100.0, 5000.0));
    } else {
        long double m = 0;
        for (std::size_t h = 0; h < masse.size(); ++h) {
            const int c = lo[h] <= hi[h] ? in.ConsumeIntegralInRange(lo[h], hi[h]) : 0;
            m = Real48(static_cast<long double>(Real48(c * masse[h])) + m);
        }
        const long double shifts[] = {0, toleranz, -toleranz, 1e-9L, -1e-9L};
        ziel = Real48(m + shifts[in.ConsumeIntegralInRange(0, 4)]);
    }
    g->zielmasse = ziel;
    g->toleranz = toleranz;
    vielfacheberechnen(*g, f);

    double shown = 0;
    const SearchProgress progress = [&shown](double fraction) {
        FUZZ_CHECK(fraction >= shown && fraction <= 1.0);
        shown = fraction;
        return true;
    };
    if (entries > kFragmentSlots) {
        bool refused = false;
        try {
            kandidatensuche(*g, f, progress);
        } catch (const RunError& e) {
            refused = std::strcmp(e.what(), kTooManyElements) == 0;
        }
        FUZZ_CHECK(refused);
        return 0;
    }
    if (combinations > kMaxCombinations) return 0;
    std::optional<Trefferliste> found;
    std::vector<std::uint8_t> streamed;  // the hits the streaming search handed over
    std::optional<std::size_t> streamedCount;
    try {
        found = kandidatensuche(*g, f, progress);
        shown = 0;
        streamedCount = kandidatensucheMitAusgabe(
            *g, f,
            [&](const std::uint8_t* anzahlen, int slotCount) {
                FUZZ_CHECK(slotCount == slots);
                streamed.insert(streamed.end(), anzahlen, anzahlen + slotCount);
            },
            progress);
    } catch (const RunError&) {
        return 0;
    }
    FUZZ_CHECK(found.has_value() && streamedCount.has_value());

    // A formula with an entry of count 0 has no complete candidate.
    const std::vector<Hit> expected =
        slots == entries ? enumerate(masse, lo, hi, ziel, toleranz) : std::vector<Hit>{};
    FUZZ_CHECK(found->size() == expected.size());
    FUZZ_CHECK(*streamedCount == expected.size() && streamed == found->anzahlen);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(found->slotCount == slots);
        FUZZ_CHECK(std::memcmp(found->counts(i), expected[i].counts.data(),
                               static_cast<std::size_t>(slots)) == 0);
        const Real48 m = treffermasse(g->vielfache, found->counts(i), slots);
        FUZZ_CHECK(static_cast<long double>(m) == expected[i].masse);
        FUZZ_CHECK(found->masse(i) == m);
        hitMassText(m);
        hitDeviationText(m, g->zielmasse);
        formelaufbereiten(f.formelteile, found->counts(i), slots);
    }
    return 0;
}
