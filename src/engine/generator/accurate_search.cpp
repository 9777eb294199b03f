#include "engine/generator/accurate_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <sstream>

#include "engine/core/run_error.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/hill_formula.h"
#include "engine/formula/rdbe.h"

namespace molarix {

namespace {

// Elements the ratio rules name, by record.
constexpr int kH = 1, kC = 6, kN = 7, kO = 8, kF = 9, kSi = 14, kP = 15, kS = 16, kCl = 17,
              kBr = 35;

// Atoms of the elements the ratio rules read, summed over natural and labelled entries.
struct RatioCounts {
    long double c = 0, h = 0, n = 0, o = 0, f = 0, si = 0, p = 0, s = 0, cl = 0, br = 0;

    void add(int oz, long double count) {
        switch (oz) {
            case kC:
                c += count;
                break;
            case kH:
                h += count;
                break;
            case kN:
                n += count;
                break;
            case kO:
                o += count;
                break;
            case kF:
                f += count;
                break;
            case kSi:
                si += count;
                break;
            case kP:
                p += count;
                break;
            case kS:
                s += count;
                break;
            case kCl:
                cl += count;
                break;
            case kBr:
                br += count;
                break;
            default:
                break;
        }
    }
};

struct RatioLimits {
    long double hMin, hMax, f, cl, br, n, o, p, s, si;
};

// Table 2 of Kind and Fiehn 2007 (see RatioTable).
constexpr RatioLimits kCommonRatios{0.2L, 3.1L, 1.5L, 0.8L, 0.8L, 1.3L, 1.2L, 0.3L, 0.8L, 0.5L};
constexpr RatioLimits kExtendedRatios{0.1L, 6.0L, 6.0L, 2.0L, 2.0L, 4.0L, 3.0L, 2.0L, 3.0L, 1.0L};

// The one reading of the ratio rules, shared by the pure function and the search.
bool ratiosPass(const RatioCounts& k, RatioTable table) {
    const RatioLimits& l = table == RatioTable::common ? kCommonRatios : kExtendedRatios;
    if (!(k.c > 0)) return false;
    const long double h = k.h / k.c;
    return h >= l.hMin && h <= l.hMax && k.f / k.c <= l.f && k.cl / k.c <= l.cl &&
           k.br / k.c <= l.br && k.n / k.c <= l.n && k.o / k.c <= l.o && k.p / k.c <= l.p &&
           k.s / k.c <= l.s && k.si / k.c <= l.si;
}

// SENIOR's conditions on the sum of valences, the largest valence and the atoms.
bool seniorPasses(std::int64_t valenceSum, int largest, std::int64_t atoms) {
    return atoms > 0 && valenceSum % 2 == 0 &&
           valenceSum >= 2 * static_cast<std::int64_t>(largest) && valenceSum >= 2 * (atoms - 1);
}

bool whole(long double x) {
    return std::isfinite(x) && x == std::floor(x);
}

bool parityPasses(long double ionRdbe, RdbeParity parity) {
    switch (parity) {
        case RdbeParity::any:
            return true;
        case RdbeParity::integer:
            return whole(ionRdbe);
        case RdbeParity::halfInteger:
            return whole(ionRdbe - 0.5L);
    }
    return false;
}

// The mass number an atom of the entry has: its label, or its element's most abundant
// isotope's.
std::optional<int> nominalOf(int oz, int massenzahl, const PseTabelle& pse) {
    if (massenzahl != 0) return massenzahl;
    if (oz < 0 || oz > kLastElement) return std::nullopt;
    const isotop* main = hauptisotop(pse[oz]);
    if (!main) return std::nullopt;
    return main->massenzahl;
}

std::string symbolOf(int oz, const PseTabelle& pse) {
    std::string s = pse[oz].symbol.str();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string entryText(int oz, int massenzahl, const PseTabelle& pse) {
    return massenzahl ? std::to_string(massenzahl) + symbolOf(oz, pse) : symbolOf(oz, pse);
}

std::string countText(long double n) {
    if (whole(n) && std::fabs(n) < 1e15L) return std::to_string(static_cast<long long>(n));
    std::ostringstream s;
    s.precision(12);
    s << static_cast<double>(n);
    return s.str();
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return -floorDiv(-a, b);
}

// What the search knows of one element.
struct Slot {
    int element = 0;  // index in the query
    long double mass = 0;
    double massD = 0;
    int lo = 0, hi = 0;
    int valence = 0;  // 0: none
    int nominal = 0;
    bool nitrogen = false;
};

// The depth-first walk. Slots are visited in an order of their own (heaviest first, the
// two with the most counts paired at the end); every candidate is checked exactly, in the
// query's element order, by the same rules as the pure filters.
class Walk {
  public:
    Walk(const AccurateQuery& q, std::vector<Slot> slots, long double addedMass,
         long double lostMass, long double addedS, long double lostS,
         std::vector<std::int32_t>& out, const SearchProgress& progress,
         const std::atomic<bool>* cancel)
        : q_(q), out_(out), progress_(progress), cancel_(cancel) {
        n_ = static_cast<int>(slots.size());
        bySlot_ = slots;  // in query order
        target_ = q.mz;
        tolU_ = q.tolerance.inU(q.mz);
        k_ = q.ion.k;
        z_ = q.ion.z;
        added_ = addedMass;
        lost_ = lostMass;
        ionS_ = addedS - lostS;

        // The window of neutral masses: the ion's atoms X = k·M + added − lost have an
        // m/z of (X − z·mₑ)/|z| (X itself for z = 0).
        const long double az = z_ == 0 ? 1 : std::abs(z_);
        const long double shift = z_ == 0 ? 0 : z_ * kElectronMass;
        const long double xLo = (target_ - tolU_) * az + shift;
        const long double xHi = (target_ + tolU_) * az + shift;
        const long double mLo = (xLo - added_ + lost_) / k_;
        const long double mHi = (xHi - added_ + lost_) / k_;
        // The walk bounds in double with a margin far above double's error on these sums;
        // every candidate inside is checked exactly.
        const long double margin = 1e-9L * (1 + std::fabs(mHi));
        lowD_ = static_cast<double>(mLo - margin);
        highD_ = static_cast<double>(mHi + margin);

        const SearchFilters& f = q.filters;
        useS_ = f.rdbe.has_value();
        if (useS_) {
            // RDBE = 1 + s/2 with s = Σ n(v − 2), a whole number.
            const long double lo = 2 * (f.rdbe->first - 1), hi = 2 * (f.rdbe->second - 1);
            sLo_ = std::isfinite(lo) ? static_cast<std::int64_t>(std::ceil(std::max(lo, -1e15L)))
                                     : std::numeric_limits<std::int32_t>::min();
            sHi_ = std::isfinite(hi) ? static_cast<std::int64_t>(std::floor(std::min(hi, 1e15L)))
                                     : std::numeric_limits<std::int32_t>::max();
        }
        needValence_ = useS_ || f.parity != RdbeParity::any || f.lewisSenior;

        // The walk's order: the two slots with the most counts paired up front when their
        // table is small enough, the others heaviest first.
        std::vector<int> order(static_cast<std::size_t>(n_));
        for (int i = 0; i < n_; ++i) order[static_cast<std::size_t>(i)] = i;
        auto width = [&](int i) {
            return static_cast<std::int64_t>(bySlot_[static_cast<std::size_t>(i)].hi -
                                             bySlot_[static_cast<std::size_t>(i)].lo + 1);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return width(a) > width(b); });
        if (n_ >= 2 && width(order[0]) * width(order[1]) <= (std::int64_t{1} << 22)) {
            pairA_ = order[0];
            pairB_ = order[1];
            order.erase(order.begin(), order.begin() + 2);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return bySlot_[static_cast<std::size_t>(a)].mass >
                   bySlot_[static_cast<std::size_t>(b)].mass;
        });
        walkOrder_ = order;
        levels_ = static_cast<int>(walkOrder_.size());

        // What the levels from h on can still add, in mass and in s.
        remMax_.assign(static_cast<std::size_t>(levels_ + 1), 0.0);
        remMin_.assign(static_cast<std::size_t>(levels_ + 1), 0.0);
        remSMax_.assign(static_cast<std::size_t>(levels_ + 1), 0);
        remSMin_.assign(static_cast<std::size_t>(levels_ + 1), 0);
        if (pairA_ >= 0) {
            for (int e : {pairA_, pairB_}) {
                const Slot& s = bySlot_[static_cast<std::size_t>(e)];
                remMax_[static_cast<std::size_t>(levels_)] += s.hi * s.massD;
                remMin_[static_cast<std::size_t>(levels_)] += s.lo * s.massD;
                const std::int64_t c = s.valence - 2;
                remSMax_[static_cast<std::size_t>(levels_)] += std::max(c * s.lo, c * s.hi);
                remSMin_[static_cast<std::size_t>(levels_)] += std::min(c * s.lo, c * s.hi);
            }
        }
        for (int h = levels_ - 1; h >= 0; --h) {
            const Slot& s =
                bySlot_[static_cast<std::size_t>(walkOrder_[static_cast<std::size_t>(h)])];
            const std::size_t i = static_cast<std::size_t>(h);
            remMax_[i] = remMax_[i + 1] + s.hi * s.massD;
            remMin_[i] = remMin_[i + 1] + s.lo * s.massD;
            const std::int64_t c = s.valence - 2;
            remSMax_[i] = remSMax_[i + 1] + std::max(c * s.lo, c * s.hi);
            remSMin_[i] = remSMin_[i + 1] + std::min(c * s.lo, c * s.hi);
        }
        counts_.assign(static_cast<std::size_t>(n_), 0);
    }

    // False when ended by progress or cancel.
    bool run() {
        if (pairA_ >= 0) sortPairs();
        descend(0, 0.0, 0);
        return !cancelled_;
    }

  private:
    struct PairMass {
        double mass;
        std::int32_t x, y;  // counts of pairA_ and pairB_
    };

    const Slot& slotAt(int level) const {
        return bySlot_[static_cast<std::size_t>(walkOrder_[static_cast<std::size_t>(level)])];
    }

    // The counts of a level that can keep the mass within the window and s within its
    // range, given what the levels after it can add.
    bool levelRange(int h, double mass, std::int64_t s, int& from, int& to) const {
        const Slot& sl = slotAt(h);
        const std::size_t next = static_cast<std::size_t>(h + 1);
        double lo = sl.lo, hi = sl.hi;
        if (sl.massD > 0) {
            lo = std::max(lo, std::ceil((lowD_ - mass - remMax_[next]) / sl.massD));
            hi = std::min(hi, std::floor((highD_ - mass - remMin_[next]) / sl.massD));
        }
        if (!(lo <= hi)) return false;
        from = static_cast<int>(lo);
        to = static_cast<int>(hi);
        if (useS_) {
            // s + u·c + rest within [sLo, sHi] for some rest in [remSMin, remSMax].
            const std::int64_t c = sl.valence - 2;
            const std::int64_t needLo = sLo_ - s - remSMax_[next];  // u·c >= needLo
            const std::int64_t needHi = sHi_ - s - remSMin_[next];  // u·c <= needHi
            if (c > 0) {
                from = static_cast<int>(std::max<std::int64_t>(from, ceilDiv(needLo, c)));
                to = static_cast<int>(std::min<std::int64_t>(to, floorDiv(needHi, c)));
            } else if (c < 0) {
                from = static_cast<int>(std::max<std::int64_t>(from, ceilDiv(needHi, c)));
                to = static_cast<int>(std::min<std::int64_t>(to, floorDiv(needLo, c)));
            } else if (needLo > 0 || needHi < 0) {
                return false;
            }
        }
        return from <= to;
    }

    void descend(int h, double mass, std::int64_t s) {
        if (cancelled_) return;
        if (h == levels_) {
            if (pairA_ >= 0) {
                pairsFor(mass, s);
            } else {
                tick();
                candidate();
            }
            return;
        }
        int from = 0, to = -1;
        if (!levelRange(h, mass, s, from, to)) return;
        const Slot& sl = slotAt(h);
        const std::int64_t c = sl.valence - 2;
        for (int u = from; u <= to && !cancelled_; ++u) {
            tick();
            if (h == 0) top_ = (u - from + 1.0) / (to - from + 1.0);
            counts_[static_cast<std::size_t>(sl.element)] = u;
            descend(h + 1, mass + u * sl.massD, s + c * u);
        }
    }

    void sortPairs() {
        const Slot& a = bySlot_[static_cast<std::size_t>(pairA_)];
        const Slot& b = bySlot_[static_cast<std::size_t>(pairB_)];
        pairs_.reserve(static_cast<std::size_t>(a.hi - a.lo + 1) *
                       static_cast<std::size_t>(b.hi - b.lo + 1));
        for (int x = a.lo; x <= a.hi; ++x) {
            for (int y = b.lo; y <= b.hi; ++y) pairs_.push_back({x * a.massD + y * b.massD, x, y});
        }
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const PairMass& l, const PairMass& r) { return l.mass < r.mass; });
        // Buckets of equal width, about one pair each, pointing at their first pair.
        bottom_ = pairs_.front().mass;
        const double span = pairs_.back().mass - bottom_;
        bucketWidth_ = span > 0 ? span / static_cast<double>(pairs_.size()) : 1.0;
        const std::size_t buckets = pairs_.size() + 1;
        bucketStart_.assign(buckets + 1, static_cast<std::uint32_t>(pairs_.size()));
        std::size_t i = 0;
        for (std::size_t k = 0; k <= buckets; ++k) {
            const double from = bottom_ + static_cast<double>(k) * bucketWidth_;
            while (i < pairs_.size() && pairs_[i].mass < from) ++i;
            bucketStart_[k] = static_cast<std::uint32_t>(i);
        }
    }

    std::size_t firstPairFrom(double from) const {
        const double k = (from - bottom_) / bucketWidth_;
        if (!(k > 0)) return 0;
        if (k >= static_cast<double>(bucketStart_.size() - 1)) return pairs_.size();
        std::size_t i = bucketStart_[static_cast<std::size_t>(k)];
        while (i > 0 && pairs_[i - 1].mass >= from) --i;
        while (i < pairs_.size() && pairs_[i].mass < from) ++i;
        return i;
    }

    void pairsFor(double mass, std::int64_t s) {
        const Slot& a = bySlot_[static_cast<std::size_t>(pairA_)];
        const Slot& b = bySlot_[static_cast<std::size_t>(pairB_)];
        const std::int64_t ca = a.valence - 2, cb = b.valence - 2;
        const double high = highD_ - mass;
        tick();
        for (std::size_t i = firstPairFrom(lowD_ - mass);
             i < pairs_.size() && pairs_[i].mass <= high; ++i) {
            tick();
            if (cancelled_) return;
            const PairMass& p = pairs_[i];
            if (useS_) {
                const std::int64_t t = s + ca * p.x + cb * p.y;
                if (t < sLo_ || t > sHi_) continue;
            }
            counts_[static_cast<std::size_t>(a.element)] = p.x;
            counts_[static_cast<std::size_t>(b.element)] = p.y;
            candidate();
        }
    }

    // The exact test of the counts in counts_, and the filters.
    void candidate() {
        long double m = 0;
        for (int e = 0; e < n_; ++e) {
            m += counts_[static_cast<std::size_t>(e)] * bySlot_[static_cast<std::size_t>(e)].mass;
        }
        const long double mz = massToCharge(k_ * m + added_ - lost_, z_);
        if (!(std::fabs(mz - target_) <= tolU_)) return;
        if (!filtersPass()) return;
        out_.insert(out_.end(), counts_.begin(), counts_.end());
    }

    bool filtersPass() const {
        const SearchFilters& f = q_.filters;
        std::int64_t s = 0, valenceSum = 0, atoms = 0, nominal = 0, nitrogen = 0;
        int largest = 0;
        bool valences = true;
        RatioCounts ratios;
        for (int e = 0; e < n_; ++e) {
            const std::int64_t u = counts_[static_cast<std::size_t>(e)];
            if (u == 0) continue;
            const Slot& sl = bySlot_[static_cast<std::size_t>(e)];
            if (sl.valence == 0) valences = false;
            s += u * (sl.valence - 2);
            valenceSum += u * sl.valence;
            largest = std::max(largest, sl.valence);
            atoms += u;
            nominal += u * sl.nominal;
            if (sl.nitrogen) nitrogen += u;
            if (f.elementRatios)
                ratios.add(q_.elements[static_cast<std::size_t>(sl.element)].oz,
                           static_cast<long double>(u));
        }
        if (needValence_ && !valences) return false;
        if (f.rdbe) {
            const long double r = 1 + s / 2.0L;
            if (!(r >= f.rdbe->first && r <= f.rdbe->second)) return false;
        }
        if (f.parity != RdbeParity::any && !parityPasses(1 + (k_ * s + ionS_) / 2.0L, f.parity)) {
            return false;
        }
        if (f.nitrogenRule && (nominal - nitrogen) % 2 != 0) return false;
        if (f.elementRatios && !ratiosPass(ratios, f.ratioTable)) return false;
        if (f.lewisSenior && !seniorPasses(valenceSum, largest, atoms)) return false;
        return true;
    }

    // Every 4096 steps: the cancel flag and the progress.
    void tick() {
        if (--untilReport_ == 0) [[unlikely]]
            report();
    }
    [[gnu::noinline]] void report() {
        untilReport_ = kReportEvery;
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) cancelled_ = true;
        shown_ = std::max(shown_, std::clamp(top_, 0.0, 1.0));
        if (progress_ && !progress_(shown_)) cancelled_ = true;
    }

    const AccurateQuery& q_;
    std::vector<std::int32_t>& out_;
    const SearchProgress& progress_;
    const std::atomic<bool>* cancel_;
    int n_ = 0;
    std::vector<Slot> bySlot_;
    std::vector<int> walkOrder_;
    int levels_ = 0;
    int pairA_ = -1, pairB_ = -1;
    long double target_ = 0, tolU_ = 0, added_ = 0, lost_ = 0, ionS_ = 0;
    int k_ = 1, z_ = 0;
    double lowD_ = 0, highD_ = 0;
    bool useS_ = false, needValence_ = false;
    std::int64_t sLo_ = 0, sHi_ = 0;
    std::vector<double> remMax_, remMin_;
    std::vector<std::int64_t> remSMax_, remSMin_;
    std::vector<std::int32_t> counts_;
    std::vector<PairMass> pairs_;
    std::vector<std::uint32_t> bucketStart_;
    double bottom_ = 0, bucketWidth_ = 1;
    static constexpr std::uint32_t kReportEvery = 4096;
    std::uint32_t untilReport_ = kReportEvery;
    double top_ = 0, shown_ = 0;
    bool cancelled_ = false;
};

[[noreturn]] void refuse(const std::string& message) {
    throw RunError(message);
}

// Σ count × (v − 2) over a composition's entries; false when an entry has no valence.
bool rdbeSum(const Composition& c, long double& s) {
    s = 0;
    for (const CompositionEntry& e : c.entries) {
        if (e.count == 0) continue;
        const std::optional<int> v = rdbeValence(e.oz);
        if (!v) return false;
        s += e.count * (*v - 2);
    }
    return true;
}

}  // namespace

long double atomsOf(const Composition& c, int oz) {
    long double n = 0;
    for (const CompositionEntry& e : c.entries) {
        if (e.oz == oz) n += e.count;
    }
    return n;
}

bool rdbeInRange(const Composition& c, long double lo, long double hi) {
    const std::optional<long double> r = rdbe(c);
    return r && *r >= lo && *r <= hi;
}

bool rdbeParityMatches(const Composition& ion, RdbeParity parity) {
    if (parity == RdbeParity::any) return true;
    const std::optional<long double> r = rdbe(ion);
    return r && parityPasses(*r, parity);
}

bool nitrogenRule(const Composition& m, const PseTabelle& pse) {
    long double nominal = 0, nitrogen = 0;
    for (const CompositionEntry& e : m.entries) {
        if (e.count == 0) continue;
        if (!whole(e.count)) return false;
        const std::optional<int> a = nominalOf(e.oz, e.massenzahl, pse);
        if (!a) return false;
        nominal += e.count * *a;
        if (e.oz == kN) nitrogen += e.count;
    }
    return std::fmod(nominal - nitrogen, 2.0L) == 0;
}

bool elementRatiosPlausible(const Composition& m, RatioTable table) {
    RatioCounts k;
    for (const CompositionEntry& e : m.entries) k.add(e.oz, e.count);
    return ratiosPass(k, table);
}

bool lewisSenior(const Composition& m) {
    std::int64_t valenceSum = 0, atoms = 0;
    int largest = 0;
    for (const CompositionEntry& e : m.entries) {
        if (e.count == 0) continue;
        if (!whole(e.count) || e.count < 0) return false;
        const std::optional<int> v = rdbeValence(e.oz);
        if (!v) return false;
        const auto n = static_cast<std::int64_t>(e.count);
        valenceSum += n * *v;
        atoms += n;
        largest = std::max(largest, *v);
    }
    return seniorPasses(valenceSum, largest, atoms);
}

bool passesFilters(const Composition& m, const Composition& ion, const SearchFilters& f,
                   const PseTabelle& pse) {
    if (f.rdbe && !rdbeInRange(m, f.rdbe->first, f.rdbe->second)) return false;
    if (!rdbeParityMatches(ion, f.parity)) return false;
    if (f.nitrogenRule && !nitrogenRule(m, pse)) return false;
    if (f.elementRatios && !elementRatiosPlausible(m, f.ratioTable)) return false;
    if (f.lewisSenior && !lewisSenior(m)) return false;
    return true;
}

std::optional<long double> entryMass(int oz, int massenzahl, const PseTabelle& pse) {
    if (oz < 0 || oz > kLastElement) return std::nullopt;
    const elementdaten& e = pse[oz];
    if (massenzahl == 0) {
        const isotop* main = hauptisotop(e);
        if (!main || !(static_cast<long double>(main->masse) > 0)) return std::nullopt;
        return static_cast<long double>(main->masse);
    }
    for (int j = 1; j <= std::min<int>(e.isotopenzahl, 10); ++j) {
        if (e.isotope[j].massenzahl == massenzahl &&
            static_cast<long double>(e.isotope[j].masse) > 0)
            return static_cast<long double>(e.isotope[j].masse);
    }
    return std::nullopt;
}

std::optional<long double> compositionMass(const Composition& c, const PseTabelle& pse) {
    long double m = 0;
    for (const CompositionEntry& e : c.entries) {
        if (e.count == 0) continue;
        const std::optional<long double> x = entryMass(e.oz, e.massenzahl, pse);
        if (!x) return std::nullopt;
        m += e.count * *x;
    }
    return m;
}

std::optional<AccurateHits> accurateSearch(const AccurateQuery& query, const PseTabelle& pse,
                                           const SearchProgress& progress,
                                           const std::atomic<bool>* cancel) {
    if (query.elements.size() > static_cast<std::size_t>(kMaxSearchElements)) {
        refuse("Die Suche kombiniert höchstens " + std::to_string(kMaxSearchElements) +
               " Elemente");
    }
    if (!(query.mz > 0) || !std::isfinite(query.mz)) refuse("Die Zielmasse muss größer als 0 sein");
    if (!(query.tolerance.value >= 0) || !std::isfinite(query.tolerance.value))
        refuse("Die Toleranz muss eine Zahl ab 0 sein");
    if (query.ion.k < 1) refuse("Das Ion braucht mindestens ein M");

    AccurateHits hits;
    hits.query_ = query;
    hits.elements_ = query.elements.size();
    const SearchFilters& f = query.filters;
    const bool needValence = f.rdbe.has_value() || f.parity != RdbeParity::any || f.lewisSenior;

    std::vector<Slot> slots;
    bool searchable = true;
    for (std::size_t i = 0; i < query.elements.size(); ++i) {
        const SearchElement& e = query.elements[i];
        const std::string name =
            e.oz >= 1 && e.oz <= kLastElement ? entryText(e.oz, e.massenzahl, pse) : "?";
        for (std::size_t j = 0; j < i; ++j) {
            if (query.elements[j].oz == e.oz && query.elements[j].massenzahl == e.massenzahl)
                refuse("Element doppelt in der Suche: " + name);
        }
        const std::optional<long double> m = entryMass(e.oz, e.massenzahl, pse);
        if (!m) refuse("Keine Masse für " + name + " in der Elementdatei");
        if (e.von < 0 || e.bis > kMaxSearchCount) {
            refuse("Anzahl außerhalb 0 bis " + std::to_string(kMaxSearchCount) + ": " + name);
        }
        Slot s;
        s.element = static_cast<int>(i);
        s.mass = *m;
        s.massD = static_cast<double>(*m);
        s.lo = e.von;
        s.hi = e.bis;
        s.valence = rdbeValence(e.oz).value_or(0);
        s.nominal = *nominalOf(e.oz, e.massenzahl, pse);
        s.nitrogen = e.oz == kN;
        hits.masses_.push_back(*m);
        // Without a valence the element cannot be part of a hit whose RDBE is asked for.
        if (needValence && s.valence == 0) s.hi = std::min(s.hi, 0);
        slots.push_back(s);
    }

    // The adduct: its mass, its share of the ion's RDBE, and the atoms it takes away, which
    // the molecule must hold: k·n + added ≥ lost for each of them.
    const std::optional<long double> addedMass = compositionMass(query.ion.added, pse);
    const std::optional<long double> lostMass = compositionMass(query.ion.lost, pse);
    if (!addedMass || !lostMass) refuse("Keine Masse für ein Element des Ions in der Elementdatei");
    hits.addedMass_ = *addedMass;
    hits.lostMass_ = *lostMass;
    long double addedS = 0, lostS = 0;
    const bool ionValences = rdbeSum(query.ion.added, addedS) && rdbeSum(query.ion.lost, lostS);
    if (f.parity != RdbeParity::any && !ionValences) searchable = false;
    for (const CompositionEntry& l : query.ion.lost.entries) {
        long double need = l.count;
        for (const CompositionEntry& a : query.ion.added.entries) {
            if (a.oz == l.oz && a.massenzahl == l.massenzahl) need -= a.count;
        }
        if (!(need > 0)) continue;
        bool found = false;
        for (Slot& s : slots) {
            const SearchElement& e = query.elements[static_cast<std::size_t>(s.element)];
            if (e.oz == l.oz && e.massenzahl == l.massenzahl) {
                found = true;
                const long double least = std::ceil(need / query.ion.k);
                s.lo = static_cast<int>(
                    std::max<long double>(s.lo, std::min<long double>(least, 1e9L)));
            }
        }
        if (!found) searchable = false;
    }
    for (const Slot& s : slots) {
        if (s.lo > s.hi) searchable = false;
    }
    if (slots.empty()) searchable = false;

    if (searchable) {
        try {
            Walk walk(query, slots, *addedMass, *lostMass, addedS, lostS, hits.counts_, progress,
                      cancel);
            if (!walk.run()) return std::nullopt;
        } catch (const std::bad_alloc&) {
            fail(msg::kOutOfMemory);
        }
    }
    if (progress && !progress(1.0)) return std::nullopt;
    return hits;
}

long double AccurateHits::neutralMass(std::size_t i) const {
    const std::int32_t* c = counts(i);
    long double m = 0;
    for (std::size_t e = 0; e < elements_; ++e) m += c[e] * masses_[e];
    return m;
}

long double AccurateHits::mz(std::size_t i) const {
    return massToCharge(query_.ion.k * neutralMass(i) + addedMass_ - lostMass_, query_.ion.z);
}

double AccurateHits::deltaPpm(std::size_t i) const {
    return static_cast<double>((mz(i) - query_.mz) / query_.mz * 1e6L);
}

std::optional<long double> AccurateHits::rdbe(std::size_t i) const {
    const std::int32_t* n = counts(i);
    long double s = 0;
    for (std::size_t e = 0; e < elements_; ++e) {
        if (n[e] == 0) continue;
        const std::optional<int> v = rdbeValence(query_.elements[e].oz);
        if (!v) return std::nullopt;
        s += static_cast<long double>(n[e]) * (*v - 2);
    }
    return 1 + s / 2;
}

Composition AccurateHits::molecule(std::size_t i) const {
    Composition c;
    const std::int32_t* n = counts(i);
    for (std::size_t e = 0; e < elements_; ++e) {
        if (n[e] > 0) {
            c.entries.push_back({query_.elements[e].oz, query_.elements[e].massenzahl,
                                 static_cast<long double>(n[e])});
        }
    }
    return c;
}

Composition AccurateHits::ion(std::size_t i) const {
    const IonComposition r = ionComposition(molecule(i), query_.ion);
    return r.composition;
}

AccurateHit AccurateHits::hit(std::size_t i) const {
    AccurateHit h;
    const std::int32_t* n = counts(i);
    h.counts.assign(n, n + elements_);
    h.neutralMass = neutralMass(i);
    h.mz = mz(i);
    h.deltaPpm = deltaPpm(i);
    h.deltaMda = static_cast<double>((h.mz - query_.mz) * 1000.0L);
    h.rdbe = molarix::rdbe(molecule(i));
    h.ionRdbe = molarix::rdbe(ion(i));
    return h;
}

std::vector<std::size_t> orderByDeviation(const AccurateHits& hits) {
    std::vector<std::size_t> order(hits.size());
    std::vector<double> d(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        order[i] = i;
        d[i] = std::fabs(hits.deltaPpm(i));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return d[a] < d[b]; });
    return order;
}

namespace {

}  // namespace

HitFormulas::HitFormulas(const AccurateHits& hits, const PseTabelle& pse) : hits_(hits) {
    const AccurateQuery& q = hits.query();
    k_ = q.ion.k;
    z_ = q.ion.z;
    std::vector<std::pair<int, int>> keys;  // oz, massenzahl of each part
    auto partOf = [&](int oz, int massenzahl) -> Part& {
        for (std::size_t p = 0; p < keys.size(); ++p) {
            if (keys[p] == std::pair{oz, massenzahl}) return parts_[p];
        }
        keys.emplace_back(oz, massenzahl);
        Part part;
        part.text = massenzahl ? "[" + std::to_string(massenzahl) + symbolOf(oz, pse) + "]"
                               : symbolOf(oz, pse);
        part.carbon = oz == kC;
        parts_.push_back(part);
        return parts_.back();
    };
    for (std::size_t e = 0; e < q.elements.size(); ++e) {
        partOf(q.elements[e].oz, q.elements[e].massenzahl).search = static_cast<int>(e);
    }
    for (const CompositionEntry& a : q.ion.added.entries)
        partOf(a.oz, a.massenzahl).added += a.count;
    for (const CompositionEntry& l : q.ion.lost.entries) partOf(l.oz, l.massenzahl).lost += l.count;
    for (bool carbon : {true, false}) {
        std::vector<std::size_t>& order = carbon ? withCarbon_ : withoutCarbon_;
        for (std::size_t p = 0; p < parts_.size(); ++p) order.push_back(p);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return hillKey(keys[a].first, keys[a].second, carbon, pse) <
                   hillKey(keys[b].first, keys[b].second, carbon, pse);
        });
    }
}

void HitFormulas::write(std::size_t i, bool asIon, std::string& out) const {
    const std::int32_t* n = hits_.counts(i);
    auto countOf = [&](const Part& p) -> long double {
        const long double m = p.search >= 0 ? n[p.search] : 0;
        return asIon ? k_ * m + p.added - p.lost : m;
    };
    bool carbon = false;
    for (const Part& p : parts_) carbon = carbon || (p.carbon && countOf(p) != 0);
    for (std::size_t idx : carbon ? withCarbon_ : withoutCarbon_) {
        const Part& p = parts_[idx];
        const long double c = countOf(p);
        if (c == 0) continue;
        out += p.text;
        if (c == 1) continue;
        if (whole(c) && c > 0 && c < 1e15L) {
            char digits[24];
            out.append(
                digits,
                std::to_chars(digits, digits + sizeof digits, static_cast<long long>(c)).ptr);
        } else {
            out += countText(c);
        }
    }
    if (asIon && z_ != 0) {
        out += '^';
        if (std::abs(z_) != 1) out += std::to_string(std::abs(z_));
        out += z_ > 0 ? '+' : '-';
    }
}

void HitFormulas::molecule(std::size_t i, std::string& out) const {
    write(i, false, out);
}

void HitFormulas::ion(std::size_t i, std::string& out) const {
    write(i, true, out);
}

}  // namespace molarix
