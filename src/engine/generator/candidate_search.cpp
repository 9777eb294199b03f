#include "engine/generator/candidate_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/elements/main_isotope.h"

namespace molarix {

namespace {

constexpr std::int32_t saturate32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The counts of a slot that lie inside the table, whatever the slot holds.
struct Span {
    int lo;
    int hi;  // lo > hi: nothing to try
};
Span usable(const fragmentelement& e) {
    return {std::max(e.von, 0), std::min(e.bis, kMaxFragmentCount)};
}

// The depth-first walk over the slots' ranges, in list order.
//
// Every mass is calculated as stored, slot by slot, so the walk finds exactly the hits of
// a search that holds every partial combination. What makes it quick is the end of the
// walk, where the combinations are most: for the last two slots all pairs of counts are
// sorted once by their mass, and each count of the slot before them looks up the pairs
// that could bring it into the window [zielmasse - toleranz, zielmasse + toleranz). That
// look-up is done in double, whose errors (some 1e-12 of the masses) lie far inside the
// margin of the window; only the pairs it finds are calculated exactly.
class Walk {
  public:
    Walk(const GeneratorState& g, int slotCount, const SearchProgress& progress, Trefferliste& out,
         const Trefferausgabe* ausgabe = nullptr)
        : slots_(slotCount), progress_(progress), out_(out), ausgabe_(ausgabe) {
        z_ = g.zielmasse;
        tol_ = g.toleranz;
        bound_ = z_ + tol_;
        bool nonNegative = true;
        for (int h = 1; h <= slots_; ++h) {
            const Span s = usable(g.fragmentelemente[h]);
            lo_[h] = s.lo;
            hi_[h] = s.hi;
            step_[h] = g.fragmentelemente[h].masse;
            ascending_[h] = true;
            for (int u = s.lo; u <= s.hi; ++u) {
                v_[h][u] = g.vielfache[h][u];
                vd_[h][u] = static_cast<double>(v_[h][u]);
                if (u > s.lo && v_[h][u] < v_[h][u - 1]) ascending_[h] = false;
                if (v_[h][u] < 0) nonNegative = false;
            }
        }
        // With masses of 0 and more every sum stays between 0 and the bound, which is what
        // the margin of the rough look-up is measured against.
        if (slots_ >= 2 && nonNegative && ascending_[slots_ - 1] && ascending_[slots_] &&
            (slots_ == 2 || ascending_[slots_ - 2])) {
            const long double margin = 1e-7L * (1 + std::fabs(z_) + std::fabs(tol_));
            windowLow_ = static_cast<double>(z_ - tol_ - margin);
            windowHigh_ = static_cast<double>(bound_ + margin);
            quick_ = std::isfinite(windowLow_) && std::isfinite(windowHigh_);
        }
    }

    // False when progress asked to stop.
    bool run() {
        for (int h = 1; h <= slots_; ++h) {
            if (lo_[h] > hi_[h]) return true;  // an empty range: no complete candidate
        }
        if (quick_) sortPairs();
        if (quick_ && slots_ == 2) {
            pairsFor(0.0L);
        } else {
            descend(1, 0.0L);
        }
        return !cancelled_;
    }

    // The hits handed to the output, when there is one.
    std::size_t emitted() const { return emitted_; }

  private:
    struct PairMass {
        double masse;  // roughly vielfache of the last but one slot plus that of the last
        std::uint8_t x, y;
    };

    // Mass of the combination so far plus u of slot h, as stored.
    long double extend(int h, int u, long double prefix) const {
        return roundToReal48(v_[h][u] + prefix);
    }

    void keepPrefix(int h, long double m) {
        if (h == 1) prefix1_ = prefix2_ = m;
        if (h == 2) prefix2_ = m;
    }

    void descend(int h, long double prefix) {
        if (h == slots_) {
            lastSlot(prefix);
            return;
        }
        if (quick_ && h == slots_ - 2) {
            beforeLastPair(prefix);
            return;
        }
        for (int u = lo_[h]; u <= hi_[h] && !cancelled_; ++u) {
            const long double m = extend(h, u, prefix);
            tick();
            if (!(m < bound_)) {
                // No heavier count of an ascending slot comes back below the bound.
                if (ascending_[h]) break;
                continue;
            }
            counts_[h] = static_cast<std::uint8_t>(u);
            keepPrefix(h, m);
            descend(h + 1, m);
        }
    }

    void sortPairs() {
        const int a = slots_ - 1, b = slots_;
        pairs_.clear();
        pairs_.reserve(static_cast<std::size_t>(hi_[a] - lo_[a] + 1) *
                       static_cast<std::size_t>(hi_[b] - lo_[b] + 1));
        for (int x = lo_[a]; x <= hi_[a]; ++x) {
            for (int y = lo_[b]; y <= hi_[b]; ++y) {
                pairs_.push_back({vd_[a][x] + vd_[b][y], static_cast<std::uint8_t>(x),
                                  static_cast<std::uint8_t>(y)});
            }
        }
        std::sort(pairs_.begin(), pairs_.end(),
                  [](const PairMass& l, const PairMass& r) { return l.masse < r.masse; });
        // Buckets of equal width over the pairs' masses, about one pair per bucket, each
        // pointing at its first pair: a look-up starts there instead of searching.
        const double top = pairs_.back().masse;
        const std::size_t buckets = pairs_.size() + 1;
        bucketWidth_ = top > 0 ? top / static_cast<double>(pairs_.size()) : 1.0;
        bucketStart_.assign(buckets + 1, static_cast<std::uint32_t>(pairs_.size()));
        std::size_t i = 0;
        for (std::size_t k = 0; k <= buckets; ++k) {
            const double from = static_cast<double>(k) * bucketWidth_;
            while (i < pairs_.size() && pairs_[i].masse < from) ++i;
            bucketStart_[k] = static_cast<std::uint32_t>(i);
        }
    }

    // The first pair whose mass is at least `from`.
    std::size_t firstPairFrom(double from) const {
        if (!(from > 0)) return 0;
        const double k = from / bucketWidth_;
        if (k >= static_cast<double>(bucketStart_.size() - 1)) return pairs_.size();
        std::size_t i = bucketStart_[static_cast<std::size_t>(k)];
        // The bucket's start is reckoned in double as well: it may lie a pair too far.
        while (i > 0 && pairs_[i - 1].masse >= from) --i;
        while (i < pairs_.size() && pairs_[i].masse < from) ++i;
        return i;
    }

    // The slot before the last two: each count's rough mass looks up its pairs.
    void beforeLastPair(long double prefix) {
        const int h = slots_ - 2;
        const double p = static_cast<double>(prefix);
        for (int u = lo_[h]; u <= hi_[h] && !cancelled_; ++u) {
            tick();
            const double q = p + vd_[h][u];
            if (q >= windowHigh_) break;  // this count and all above reach the bound
            const std::size_t i = firstPairFrom(windowLow_ - q);
            if (i == pairs_.size() || pairs_[i].masse > windowHigh_ - q) continue;
            const long double m = extend(h, u, prefix);
            if (!(m < bound_)) break;
            counts_[h] = static_cast<std::uint8_t>(u);
            keepPrefix(h, m);
            pairsFor(m);
        }
    }

    // The hits among the pairs that may complete the combination of mass m, in the order
    // of their counts.
    void pairsFor(long double m) {
        const int a = slots_ - 1, b = slots_;
        const double q = static_cast<double>(m);
        found_.clear();
        for (std::size_t i = firstPairFrom(windowLow_ - q);
             i < pairs_.size() && pairs_[i].masse <= windowHigh_ - q; ++i) {
            found_.push_back(pairs_[i]);
        }
        std::sort(found_.begin(), found_.end(), [](const PairMass& l, const PairMass& r) {
            return l.x != r.x ? l.x < r.x : l.y < r.y;
        });
        for (const PairMass& pm : found_) {
            // A wide window holds millions of pairs: each counts as a step of the walk,
            // so that the progress moves while they are worked through.
            tick();
            if (cancelled_) return;
            const long double ma = extend(a, pm.x, m);
            if (!(ma < bound_)) continue;
            const long double mb = extend(b, pm.y, ma);
            if (!(mb < bound_) || !trefferfiltern(mb, z_, tol_)) continue;
            counts_[a] = pm.x;
            keepPrefix(a, ma);
            emit(pm.y);
        }
    }

    // The last slot's hits directly: for an ascending slot its masses rise with the count,
    // so the hits are one run of counts, found from an estimate of where the run begins.
    void lastSlot(long double prefix) {
        const int h = slots_;
        tick();
        if (!ascending_[h]) {
            for (int u = lo_[h]; u <= hi_[h]; ++u) {
                const long double m = extend(h, u, prefix);
                if (m < bound_ && trefferfiltern(m, z_, tol_)) emit(u);
            }
            return;
        }
        // Reached(u): the mass at count u is a hit or above zielmasse; false below the run,
        // true from its first count on.
        auto reached = [&](int u) {
            const long double m = extend(h, u, prefix);
            return m > z_ || trefferfiltern(m, z_, tol_);
        };
        int u = lo_[h];
        const long double w = step_[h];
        if (w > 0) {
            const long double guess = std::ceil((z_ - tol_ - prefix) / w);
            if (guess > hi_[h]) {
                u = hi_[h];
            } else if (guess > lo_[h]) {
                u = static_cast<int>(guess);
            }
        }
        while (u > lo_[h] && reached(u - 1)) --u;
        while (u <= hi_[h] && !reached(u)) ++u;
        for (; u <= hi_[h]; ++u) {
            const long double m = extend(h, u, prefix);
            if (!(m < bound_) || !trefferfiltern(m, z_, tol_)) break;
            tick();
            emit(u);
        }
    }

    void emit(int u) {
        counts_[slots_] = static_cast<std::uint8_t>(u);
        if (ausgabe_) {
            (*ausgabe_)(counts_.data() + 1, slots_);
            ++emitted_;
            return;
        }
        for (int h = 1; h <= slots_; ++h) out_.anzahlen.push_back(counts_[h]);
    }

    // Asks progress every 16384 steps of the walk: a count tried, a pair looked at, a hit
    // found, so that the calls follow the work done; the steps themselves only count.
    void tick() {
        if (--untilReport_ == 0) [[unlikely]]
            report();
    }
    [[gnu::noinline]] void report() {
        untilReport_ = kReportEvery;
        if (progress_ && !progress_(fraction())) cancelled_ = true;
    }

    // How far the walk has come, 0 to 1. The work behind a prefix of mass p grows like
    // (bound - p)^k for k slots still to fill, so the share done when slot 1 has reached
    // mass p is about 1 - (1 - p/bound)^slots; slot 2's mass places the walk within slot
    // 1's current step. Only an estimate for the progress display, which never goes back.
    double fraction() {
        shown_ = std::max(shown_, estimate());
        return shown_;
    }
    double estimate() const {
        const double b = static_cast<double>(bound_);
        const double w1 = static_cast<double>(step_[1]);
        if (!(b > 0) || !(w1 > 0)) return 0.0;
        auto done = [&](double p, int k) {
            const double rest = std::clamp(1.0 - p / b, 0.0, 1.0);
            return 1.0 - std::pow(rest, k);
        };
        const double p1 = static_cast<double>(prefix1_);
        double f = done(p1, slots_);
        if (slots_ >= 2) {
            const double inner = std::clamp(
                1.0 - std::pow(std::clamp((b - static_cast<double>(prefix2_)) / (b - p1), 0.0, 1.0),
                               slots_ - 1),
                0.0, 1.0);
            f += (done(p1 + w1, slots_) - f) * inner;
        }
        return std::clamp(f, 0.0, 1.0);
    }

    int slots_;
    const SearchProgress& progress_;
    Trefferliste& out_;
    const Trefferausgabe* ausgabe_;
    std::size_t emitted_ = 0;
    long double z_ = 0, tol_ = 0, bound_ = 0;
    std::array<int, kFragmentSlots + 1> lo_{}, hi_{};
    std::array<bool, kFragmentSlots + 1> ascending_{};
    std::array<long double, kFragmentSlots + 1> step_{};
    std::array<std::array<long double, kMaxFragmentCount + 1>, kFragmentSlots + 1> v_{};
    std::array<std::array<double, kMaxFragmentCount + 1>, kFragmentSlots + 1> vd_{};
    std::array<std::uint8_t, kFragmentSlots + 1> counts_{};

    bool quick_ = false;
    double windowLow_ = 0, windowHigh_ = 0;
    std::vector<PairMass> pairs_;  // every pair of counts of the last two slots, by mass
    std::vector<std::uint32_t> bucketStart_;
    double bucketWidth_ = 1;
    std::vector<PairMass> found_;

    long double prefix1_ = 0, prefix2_ = 0;
    static constexpr std::uint32_t kReportEvery = 16384;
    std::uint32_t untilReport_ = kReportEvery;
    double shown_ = 0;
    bool cancelled_ = false;
};

}  // namespace

std::pair<std::int32_t, std::int32_t> clampRange(std::int64_t von, std::int64_t bis) {
    return {saturate32(std::max<std::int64_t>(von, 0)),
            saturate32(std::min<std::int64_t>(bis, kMaxFragmentCount))};
}

void fragmentvorbereiten(GeneratorState& g, const FormulaState& f, const PseTabelle& pse,
                         Slotmasse wahl) {
    for (int i = 1; i <= kFragmentSlots; ++i) {
        const formelteil& t = f.formelteile[i];
        if (t.anzahl <= 0) continue;
        fragmentelement& e = g.fragmentelemente[i];
        if (e.masse < 1.0L) {
            e.von = 0;
            e.bis = 5;
        }
        if (wahl == Slotmasse::atommasse) {
            e.masse = pse[t.oz].atommasse;
        } else {
            const isotop* haupt = hauptisotop(pse[t.oz]);
            e.masse = haupt ? haupt->masse : Real48();
        }
    }
}

int fragmentEntryCount(const FormulaState& f) {
    int n = 0;
    while (n < kCompositionSize && f.formelteile[n + 1].anzahl != -1) ++n;
    return n;
}

int candidateSlots(const FormulaState& f) {
    int n = 0;
    while (n < kCompositionSize && f.formelteile[n + 1].anzahl > 0) ++n;
    return std::max(n, 1);
}

bool vollstaendig(const FormulaState& f, int slotCount) {
    return slotCount == fragmentEntryCount(f);
}

void vielfacheberechnen(GeneratorState& g, const FormulaState& f) {
    for (auto& row : g.vielfache) row.fill(Real48());
    const int n = std::min(fragmentEntryCount(f), kFragmentSlots);
    for (int h = 1; h <= n; ++h) {
        const fragmentelement& e = g.fragmentelemente[h];
        const Span s = usable(e);
        for (int u = s.lo; u <= s.hi; ++u) {
            g.vielfache[h][u] = static_cast<long double>(u) * static_cast<long double>(e.masse);
        }
    }
}

std::optional<Trefferliste> kandidatensuche(const GeneratorState& g, const FormulaState& f,
                                            const SearchProgress& progress) {
    if (fragmentEntryCount(f) > kFragmentSlots) fail(kTooManyElements);
    Trefferliste out;
    out.slotCount = candidateSlots(f);
    out.vielfache = g.vielfache;
    // Candidates that leave out entries (the search stops at an entry of count 0) are never
    // shown as formulas, so they are no hits.
    if (!vollstaendig(f, out.slotCount)) return out;
    try {
        Walk walk(g, out.slotCount, progress, out);
        if (!walk.run()) return std::nullopt;
    } catch (const std::bad_alloc&) {
        fail(msg::kOutOfMemory);
    }
    return out;
}

std::optional<std::size_t> kandidatensucheMitAusgabe(const GeneratorState& g, const FormulaState& f,
                                                     const Trefferausgabe& ausgabe,
                                                     const SearchProgress& progress) {
    if (fragmentEntryCount(f) > kFragmentSlots) fail(kTooManyElements);
    Trefferliste unused;
    const int slotCount = candidateSlots(f);
    if (!vollstaendig(f, slotCount)) return 0;
    try {
        Walk walk(g, slotCount, progress, unused, &ausgabe);
        if (!walk.run()) return std::nullopt;
        return walk.emitted();
    } catch (const std::bad_alloc&) {
        fail(msg::kOutOfMemory);
    }
}

Real48 treffermasse(const Vielfache& vielfache, const std::uint8_t* anzahlen, int slotCount) {
    long double m = 0;
    for (int h = 1; h <= slotCount; ++h) m = roundToReal48(vielfache[h][anzahlen[h - 1]] + m);
    return m;
}

Real48 Trefferliste::masse(std::size_t i) const {
    return treffermasse(vielfache, counts(i), slotCount);
}

std::string hitMassText(Real48 m) {
    return formatFixed(m, 9, 3) + " : ";
}

std::string hitDeviationText(Real48 m, Real48 zielmasse) {
    const Real48 d = static_cast<long double>(m) - static_cast<long double>(zielmasse);
    return formatFixed(d, 5, 2) + " : ";
}

std::string formelaufbereiten(const Formelteile& teile, const std::uint8_t* anzahlen,
                              int slotCount) {
    static const std::vector<std::string> kNone;
    return formelaufbereiten(teile, kNone, anzahlen, slotCount);
}

std::string formelaufbereiten(const Formelteile& teile, const std::vector<std::string>& namen,
                              const std::uint8_t* anzahlen, int slotCount) {
    std::string r;
    for (int d = 1; d <= slotCount; ++d) {
        const int c = anzahlen[d - 1];
        if (c <= 0) continue;
        const auto i = static_cast<std::size_t>(d - 1);
        std::string s = i < namen.size() ? namen[i] : teile[d].symbol.str();
        if (!s.empty() && s[0] == ' ') s.erase(0, 1);
        r += ' ' + s + formatInt(c);
        if (c < 10) r += ' ';
    }
    return r;
}

std::string slotName(const GeneratorState& g, int slot) {
    const auto i = static_cast<std::size_t>(slot - 1);
    if (slot >= 1 && i < g.slotnamen.size()) return g.slotnamen[i];
    if (slot < 1 || slot > kCompositionSize) return {};
    std::string s = g.fragmentformel.formelteile[slot].symbol.str();
    if (!s.empty() && s[0] == ' ') s.erase(0, 1);
    return s;
}

void fragmentformelSetzen(GeneratorState& g, const FormulaState& f,
                          const std::vector<std::string>& namen, const PseTabelle& tabelle,
                          Slotmasse wahl) {
    g.fragmentformel = f;
    g.slotnamen = namen;
    fragmentvorbereiten(g, g.fragmentformel, tabelle, wahl);
}

}  // namespace molarix
