#include "engine/isotopes/spectrum_alignment.h"

#include <algorithm>

#include "engine/core/number_text.h"

namespace molarix {

namespace {

// Nominal-mass position of a peak in its list: Round(masse - first) + 1. Kept in extended
// precision, where every such whole number is exact, so that a far-off mass cannot
// overflow an integer; only positions inside a table are ever used as an index.
long double position(Real48 masse, Real48 first) {
    return roundHalfEven(static_cast<long double>(masse) - static_cast<long double>(first)) + 1.0L;
}

// The bin at a position, or an empty peak where the position lies outside the table.
peak binAt(const Bins& bins, long double pos) {
    if (pos < 1.0L || pos > static_cast<long double>(kBinCount)) return peak{};
    return bins[static_cast<int>(pos)];
}

void putBin(Bins& bins, long double pos, const peak& p) {
    if (pos <= static_cast<long double>(kBinCount)) bins[static_cast<int>(pos)] = p;
}

}  // namespace

int observedCount(const SpectrumState& s) {
    int n = 0;
    while (n < kObservedSize && static_cast<long double>(s.beobachtet[n + 1].masse) != 0) ++n;
    return n;
}

bool addObservedPeak(SpectrumState& s, std::int64_t masse, Real48 haeufigkeit) {
    if (!(static_cast<long double>(haeufigkeit) > 0) || masse <= 0) return false;
    if (!Beobachtet::contains(s.beobachtetindex)) return false;
    s.beobachtet[s.beobachtetindex] =
        peak{Real48(static_cast<long double>(masse)), static_cast<long double>(haeufigkeit)};
    ++s.beobachtetindex;
    return true;
}

void removeObservedPeak(SpectrumState& s, int k) {
    if (!Beobachtet::contains(k)) return;
    for (int i = k; i < kObservedSize; ++i) s.beobachtet[i] = s.beobachtet[i + 1];
    s.beobachtet[kObservedSize] = peak{};
    --s.beobachtetindex;
}

void spektrumwerte(SpectrumState& s) {
    s.maxbeobachtet = Real48();
    s.mittelmasse = Real48();
    for (int i = 1; i <= kSpectrumValuesUpTo; ++i) {
        const long double h = s.beobachtet[i].haeufigkeit;
        if (h > static_cast<long double>(s.maxbeobachtet)) s.maxbeobachtet = h;
    }
    if (!(static_cast<long double>(s.maxbeobachtet) > 0)) {
        s.maxbeobachtet = Real48(1);
        return;
    }
    Real48 weights, products;
    for (int i = 1; i <= kSpectrumValuesUpTo; ++i) {
        const peak& p = s.beobachtet[i];
        weights = static_cast<long double>(weights) + p.haeufigkeit;
        products =
            static_cast<long double>(products) + static_cast<long double>(p.masse) * p.haeufigkeit;
    }
    if (static_cast<long double>(weights) > 0) {
        s.mittelmasse = static_cast<long double>(products) / static_cast<long double>(weights);
    }
}

Ausrichtung ausrichten(SpectrumState& s, const Peaktabelle& peaktabelle) {
    spektrumwerte(s);
    s.vergleichexp.fill(peak{});
    s.vergleichsim.fill(peak{});

    // Observed base peak: the last entry carrying the largest abundance of the first 25.
    const int nb = observedCount(s);
    const long double maxb = s.maxbeobachtet;
    int rb = 0;
    for (int i = 1; i <= nb; ++i) {
        if (s.beobachtet[i].haeufigkeit == maxb) rb = i;
    }
    // Calculated base peak: the first entry with the largest abundance.
    const int nc = peakCount(peaktabelle);
    int rc = 0;
    for (int i = 1; i <= nc; ++i) {
        if (rc == 0 || peaktabelle[i].haeufigkeit > peaktabelle[rc].haeufigkeit) rc = i;
    }

    // First estimate of the rows from the indexes; at least as long as either list.
    const long long shift = rb - rc;
    long double rows =
        shift > 0 ? std::max<long long>(nc + shift, nb) : std::max<long long>(nb - shift, nc);

    s.expbins.fill(peak{});
    s.simbins.fill(peak{});
    const Real48 m1 = nb > 0 ? s.beobachtet[1].masse : Real48();
    const Real48 c1 = nc > 0 ? peaktabelle[1].masse : Real48();
    // Positions; 0 stands for "none" where a list has no base peak.
    long double lastObserved = 0, lastCalculated = 0, baseObserved = 0, baseCalculated = 0;
    for (int i = 1; i <= nb; ++i) {
        const peak& p = s.beobachtet[i];
        const long double a = position(p.masse, m1);
        if (a > 0) {
            putBin(s.expbins, a, peak{p.masse, p.haeufigkeit * 100.0L / maxb});
            lastObserved = a;
        }
        if (i == rb) baseObserved = a;
    }
    for (int i = 1; i <= nc; ++i) {
        const peak& p = peaktabelle[i];
        const long double b = position(p.masse, c1);
        if (b > 0) {
            putBin(s.simbins, b, p);
            lastCalculated = b;
        }
        if (i == rc) baseCalculated = b;
    }

    // The shift moves the lighter-based column down by |d| rows, and its last peak with it:
    // the rows reach as far as the shifted column does (Cl2 against 66, 68, 70 has its
    // calculated peaks on rows 5, 7 and 9, not only up to the index estimate 5).
    const long double d = baseObserved - baseCalculated;
    const long double observedDown = d > 0 ? 0 : -d;
    const long double calculatedDown = d > 0 ? d : 0;
    rows = std::max({rows, lastObserved + observedDown, lastCalculated + calculatedDown});
    s.vergleichzeilen = rows > kAlignedRows ? kAlignedRows : static_cast<std::int32_t>(rows);

    for (int i = 1; i <= s.vergleichzeilen; ++i) {
        s.vergleichexp[i] = binAt(s.expbins, i - observedDown);
        s.vergleichsim[i] = binAt(s.simbins, i - calculatedDown);
    }

    // Whatever lands beyond the last row takes no part in the table, the plot or the sum.
    Ausrichtung out;
    for (int i = 1; i <= nb; ++i) {
        const long double a = position(s.beobachtet[i].masse, m1);
        if (a > 0 && a + observedDown > kAlignedRows) out.beobachtetAusserhalb.push_back(i);
    }
    for (int i = 1; i <= nc; ++i) {
        const long double b = position(peaktabelle[i].masse, c1);
        if (b > 0 && b + calculatedDown > kAlignedRows) out.berechnetAusserhalb.push_back(i);
    }
    return out;
}

long double abweichung(const SpectrumState& s) {
    Real48 sum;
    for (int i = 1; i <= kAlignedRows; ++i) {
        const long double a = Real48(s.vergleichexp[i].haeufigkeit);
        const long double b = Real48(s.vergleichsim[i].haeufigkeit);
        sum = static_cast<long double>(sum) + (a - b) * (a - b);
    }
    return sum;
}

}  // namespace molarix
