#include "isotopes/isotope_pattern.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "core/run_error.h"

namespace molarix {

namespace {

// 1754! is the largest factorial in the extended range; from 1755 on the two-isotope
// distribution is computed through logarithms.
constexpr int kLargestFactorial = 1754;

// Up to this count an element with three or more isotopes is built atom by atom as
// mehrisotope describes. That build drops everything at or below peakschwelle after every
// atom, and a dropped peak cannot grow back: the heavy side of the distribution is cut off
// more and more as the count grows. Measured against an exact convolution, the largest
// error in percent of the base peak is 0.14 for O30, 0.19 for O50, 0.47 for O100, 1.06 for
// O200, 0.94 for S100, and the pattern of O6000 has nothing left of its true shape. Larger
// counts go through manyAtoms, which cuts only once, at the end.
constexpr int kMaxStepwiseCount = 50;

const Real48 peaktoleranz{0.1L};
// Inside the squaring: what may be dropped without changing a pattern that is cut at
// peakschwelle anyway (the whole of it stays far below 1e-4).
constexpr long double kFineThreshold = 1e-16L;
// Two distributions of 5000 peaks each at that depth are so wide (a standard deviation of
// some 300 mass units) that well over a peak table's worth of their peaks lie above
// peakschwelle; a count that gets there (several million oxygen atoms) is refused before
// the work gets out of hand.
constexpr double kMaxCombinations = 2.5e7;
// Combinations far below kFineThreshold (two tails multiplied) are not even gathered.
constexpr long double kNegligible = 1e-24L;
constexpr std::size_t kMaxDenseCells = std::size_t{1} << 22;
const Real48 peakschwelle{0.0001L};

// The tolerance test |Real48(a - b)| < peaktoleranz. Rounding to Real48 moves a difference
// by at most 2^-40 of itself, so only differences within that of the tolerance need the
// rounding; the others are decided by the extended difference alone. Same answer, less
// work on the hottest line of the engine.
bool closerThanTolerance(long double a, long double b) {
    const long double tol = peaktoleranz;
    const long double d = std::fabs(a - b);
    if (d < tol * (1.0L - 0x1p-37L)) return true;
    if (d > tol * (1.0L + 0x1p-37L)) return false;
    return std::fabs(static_cast<long double>(Real48(a - b))) < tol;
}

// The engine's operations on one IsotopeState, under the names of the steps they are.
class Engine {
  public:
    explicit Engine(IsotopeState& iso) : iso_(iso) {}

    // The tree starts empty for every step; nodes live in one array that is emptied at once.
    void freigeben() {
        iso_.nodes.clear();
        iso_.wurzel = -1;
    }

    void neuerpeak(Real48 masse, Real48 haeufigkeit) {
        einfuegen(masse, static_cast<long double>(haeufigkeit));
    }

    // Walks the search path from the root. The first node closer than peaktoleranz takes
    // the new peak's abundance and keeps its own mass; otherwise the peak becomes a new
    // leaf, right of heavier-than nodes and left of the others.
    void einfuegen(Real48 masse, long double haeufigkeit) {
        auto& nodes = iso_.nodes;
        const long double m = masse;
        std::int32_t* slot = &iso_.wurzel;
        std::int32_t parent = -1;
        bool right = false;
        while (*slot != -1) {
            peakknoten& n = nodes[static_cast<std::size_t>(*slot)];
            const long double nm = n.masse;
            if (closerThanTolerance(m, nm)) {
                n.haeufigkeit += haeufigkeit;
                return;
            }
            parent = *slot;
            right = m > nm;
            slot = right ? &n.rechts : &n.links;
        }
        const auto index = static_cast<std::int32_t>(nodes.size());
        nodes.push_back(peakknoten{-1, -1, masse, haeufigkeit});  // may move the nodes
        if (parent == -1) {
            iso_.wurzel = index;
        } else if (right) {
            nodes[static_cast<std::size_t>(parent)].rechts = index;
        } else {
            nodes[static_cast<std::size_t>(parent)].links = index;
        }
    }

    // In-order walk: the nodes above the threshold go to out in ascending mass.
    void uebertragen(std::vector<peak>& out) {
        auto& walk = iso_.walk;
        walk.clear();
        std::int32_t i = iso_.wurzel;
        while (i != -1 || !walk.empty()) {
            while (i != -1) {
                walk.push_back(i);
                i = iso_.nodes[static_cast<std::size_t>(i)].links;
            }
            i = walk.back();
            walk.pop_back();
            const peakknoten& n = iso_.nodes[static_cast<std::size_t>(i)];
            if (n.haeufigkeit > static_cast<long double>(peakschwelle)) {
                out.push_back(peak{n.masse, n.haeufigkeit});
            }
            i = n.rechts;
        }
    }

    // Ends a convolution step: the surviving peaks into out, the tree freed.
    void sammeln(std::vector<peak>& out) {
        out.clear();
        uebertragen(out);
        freigeben();
        endAtZeroMass(out);
    }

    // A list ends at its first peak of mass 0 (an element whose masses are 0).
    static void endAtZeroMass(std::vector<peak>& list) {
        auto end = std::find_if(list.begin(), list.end(), [](const peak& p) {
            return static_cast<long double>(p.masse) == 0;
        });
        list.erase(end, list.end());
    }

    // n atoms of an element with two isotopes: the binomial distribution, one peak per
    // number j of atoms of the second isotope, j ascending, no tree and no merging.
    void zweiisotope(int n, const elementdaten& e, std::vector<peak>& out) {
        out.clear();
        const long double m1 = e.isotope[1].masse, m2 = e.isotope[2].masse;
        const Real48 a1 = e.isotope[1].haeufigkeit, a2 = e.isotope[2].haeufigkeit;
        const long double schwelle = peakschwelle;
        auto emit = [&](int j, long double probability) {
            if (probability > schwelle) {
                out.push_back(peak{m1 * (n - j) + m2 * j, probability});
            }
        };
        const LogBinomial logs(n, a1, a2);

        if (n <= kLargestFactorial) {
            // The direct arithmetic, with factorials and powers computed once: the same
            // values as the recursive definitions. A power that fell below the Real48
            // range was rounded to 0 although the term is not 0; that term comes from
            // the logarithms instead.
            const auto& fak = factorials(n);
            const auto& p1 = powers(iso_.powers1, n, a1);
            const auto& p2 = powers(iso_.powers2, n, a2);
            for (int j = 0; j <= n; ++j) {
                const Real48 q1 = p1[static_cast<std::size_t>(n - j)];
                const Real48 q2 = p2[static_cast<std::size_t>(j)];
                const bool underflow =
                    (q1 == 0.0L && a1 != 0.0L && n - j > 0) || (q2 == 0.0L && a2 != 0.0L && j > 0);
                const long double binom = fak[static_cast<std::size_t>(n)] /
                                          fak[static_cast<std::size_t>(n - j)] /
                                          fak[static_cast<std::size_t>(j)];
                emit(j, underflow ? logs.probability(j)
                                  : binom * (static_cast<long double>(q1) *
                                             static_cast<long double>(q2)));
            }
            endAtZeroMass(out);
            return;
        }

        // Beyond the factorials' range: the distribution is unimodal, so the terms above
        // the threshold form one run around the most likely j. Only that run is computed,
        // which keeps a count of millions as cheap as one of thousands.
        int mode = logs.mode();
        if (logs.probability(mode) <= schwelle) return;
        int lo = mode, hi = mode;
        while (lo > 0 && logs.probability(lo - 1) > schwelle) --lo;
        while (hi < n && logs.probability(hi + 1) > schwelle) ++hi;
        for (int j = lo; j <= hi; ++j) emit(j, logs.probability(j));
        endAtZeroMass(out);
    }

    // n atoms of an element with three or more isotopes: n - 1 convolutions of the
    // single-atom distribution with the distribution so far, each through the tree.
    void mehrisotope(const elementdaten& e, int n, std::vector<peak>& out) {
        const int k = std::min<int>(e.isotopenzahl, 10);
        freigeben();
        auto& arbeitsliste = iso_.arbeitsliste;
        arbeitsliste.clear();
        out.clear();
        // Isotopes with a tiny or zero abundance take part; the threshold drops them later.
        for (int i = 1; i <= k; ++i) {
            arbeitsliste.push_back(
                peak{e.isotope[i].masse, static_cast<long double>(e.isotope[i].haeufigkeit)});
        }
        if (n <= 1) {
            for (int i = 1; i <= k; ++i) neuerpeak(e.isotope[i].masse, e.isotope[i].haeufigkeit);
            sammeln(out);
            return;
        }
        for (int r = 1; r <= n - 1; ++r) {
            for (int i = 1; i <= k; ++i) {
                const long double im = e.isotope[i].masse;
                const long double ih = e.isotope[i].haeufigkeit;
                for (auto w = arbeitsliste.rbegin(); w != arbeitsliste.rend(); ++w) {
                    neuerpeak(im + w->masse, ih * w->haeufigkeit);
                }
            }
            sammeln(out);
            arbeitsliste = out;
        }
    }

    // n atoms of an element with three or more isotopes when n is too large for the
    // atom-by-atom build (kMaxStepwiseCount): the distribution of 2^i atoms by squaring,
    // multiplied together along the bits of n, about 2 log2(n) convolutions instead of n.
    // Intermediate peaks are kept down to kFineThreshold, so nothing that could still grow
    // is cut off early; peakschwelle is applied once at the end.
    void manyAtoms(const elementdaten& e, int n, std::vector<peak>& out) {
        const int k = std::min<int>(e.isotopenzahl, 10);
        std::vector<peak> power, result;
        for (int i = 1; i <= k; ++i) {
            power.push_back(
                peak{e.isotope[i].masse, static_cast<long double>(e.isotope[i].haeufigkeit)});
        }
        std::sort(power.begin(), power.end(), [](const peak& a, const peak& b) {
            return static_cast<long double>(a.masse) < static_cast<long double>(b.masse);
        });
        std::vector<long double> weighted;
        for (const peak& p : power) weighted.push_back(p.haeufigkeit * p.masse);
        power = mergeClose(power, weighted, kFineThreshold);
        // A part of the atoms whose distribution already has more peaks above the threshold
        // than the peak table holds: all the atoms have still more (the spread grows with
        // the count while the peaks stay far above the threshold), so the pattern is refused
        // here rather than after the remaining, ever larger convolutions.
        const long double schwelle = peakschwelle;
        auto checkSize = [&](const std::vector<peak>& list) {
            const auto above = std::count_if(
                list.begin(), list.end(), [&](const peak& p) { return p.haeufigkeit > schwelle; });
            if (above > kPeakTableSize) fail(kTooManyPeaks);
        };
        bool first = true;
        for (unsigned bits = static_cast<unsigned>(n); bits != 0; bits >>= 1) {
            if (bits & 1U) {
                result = first ? power : convolveFine(result, power);
                checkSize(result);
                first = false;
            }
            if (bits > 1) {
                power = convolveFine(power, power);
                checkSize(power);
            }
        }
        out.clear();
        for (const peak& p : result) {
            if (p.haeufigkeit > schwelle) out.push_back(p);
        }
        endAtZeroMass(out);
    }

    // Convolves the entries' distributions in the order of the formula. Entries with
    // count 0 are passed over; the first empty distribution ends the combination, so the
    // entries after an entry without data take no part.
    void kombinieren(int entries, const Table<bool, kCompositionSize, 1>& skip,
                     std::vector<peak>& out) {
        freigeben();
        auto& arbeitsliste = iso_.arbeitsliste;
        out.clear();
        int p = 1;
        while (p <= entries && skip[p]) ++p;
        if (p > entries) return;
        arbeitsliste = iso_.teilverteilung[p];
        out = arbeitsliste;
        for (++p; p <= entries; ++p) {
            if (skip[p]) continue;
            const auto& list = iso_.teilverteilung[p];
            if (list.empty()) break;
            for (auto w = arbeitsliste.rbegin(); w != arbeitsliste.rend(); ++w) {
                const long double wm = w->masse;
                for (const peak& t : list) {
                    neuerpeak(static_cast<long double>(t.masse) + wm,
                              w->haeufigkeit * t.haeufigkeit);
                }
            }
            sammeln(out);
            arbeitsliste = out;
        }
    }

  private:
    // Every combination of a and b, merged where closer than peaktoleranz. The sums are
    // first gathered in narrow mass cells (an eighth of the tolerance), so a convolution
    // needs memory for the cells it hits, not for every combination; then, in ascending
    // mass, a cell joins the group begun by a cell less than peaktoleranz below it, and the
    // group reports its abundance-weighted mean mass.
    std::vector<peak> convolveFine(const std::vector<peak>& a, const std::vector<peak>& b) {
        if (static_cast<double>(a.size()) * static_cast<double>(b.size()) > kMaxCombinations) {
            fail(kTooManyPeaks);
        }
        std::vector<peak> sorted;
        std::vector<long double> weighted;
        if (a.empty() || b.empty()) return sorted;
        const long double width = static_cast<long double>(peaktoleranz) / 8;
        const long double lo = static_cast<long double>(a.front().masse) + b.front().masse;
        const long double hi = static_cast<long double>(a.back().masse) + b.back().masse;
        const long double span = (hi - lo) / width + 1;
        // Cells in one array when the masses lie close together, as real elements' do;
        // spread-out masses (an invented element) fall back on a hash map.
        const bool dense = span <= static_cast<long double>(kMaxDenseCells);
        auto& denseCells = denseCells_;
        auto& sparseCells = sparseCells_;
        if (dense) {
            denseCells.assign(static_cast<std::size_t>(span) + 1, Cell{});
        } else {
            sparseCells.clear();
        }
        for (const peak& x : a) {
            const long double xm = x.masse;
            for (const peak& y : b) {
                const long double h = x.haeufigkeit * y.haeufigkeit;
                if (h < kNegligible) continue;
                const long double m = xm + y.masse;
                const auto index = static_cast<std::int64_t>((m - lo) / width);
                Cell& c = dense ? denseCells[static_cast<std::size_t>(index)] : sparseCells[index];
                if (c.sum == 0 || m < c.lightest) c.lightest = m;
                c.sum += h;
                c.weighted += h * m;
            }
        }
        auto take = [&](const Cell& c) {
            if (c.sum > 0) {
                sorted.push_back(peak{c.lightest, c.sum});
                weighted.push_back(c.weighted);
            }
        };
        if (dense) {
            for (const Cell& c : denseCells) take(c);
        } else {
            std::vector<std::int64_t> keys;
            keys.reserve(sparseCells.size());
            for (const auto& entry : sparseCells) keys.push_back(entry.first);
            std::sort(keys.begin(), keys.end());
            for (std::int64_t key : keys) take(sparseCells[key]);
        }
        return mergeClose(sorted, weighted, kFineThreshold);
    }

    // Groups a list sorted by mass: a peak joins the group begun by a lighter one less than
    // peaktoleranz below it. weighted[i] is abundance times mass of entry i.
    static std::vector<peak> mergeClose(const std::vector<peak>& sorted,
                                        const std::vector<long double>& weighted,
                                        long double threshold) {
        std::vector<peak> out;
        const long double tol = peaktoleranz;
        for (std::size_t i = 0; i < sorted.size();) {
            const long double start = sorted[i].masse;
            long double sum = 0, sumWeighted = 0;
            for (; i < sorted.size() && static_cast<long double>(sorted[i].masse) - start < tol;
                 ++i) {
                sum += sorted[i].haeufigkeit;
                sumWeighted += weighted[i];
            }
            // Abundances above 1 in damaged data could grow without bound; the atom-by-atom
            // build would fail storing them as Real48, and so does this.
            if (sum > Real48::kMax) fail(msg::kFloatOverflow);
            if (sum > threshold) out.push_back(peak{sumWeighted / sum, sum});
        }
        return out;
    }

    struct Cell {
        long double sum = 0;
        long double weighted = 0;
        long double lightest = 0;
    };
    std::vector<Cell> denseCells_;
    std::unordered_map<std::int64_t, Cell> sparseCells_;

    // The two-isotope terms through logarithms, for where the direct arithmetic leaves the
    // extended or the Real48 range: ln C(n, j) + (n-j) ln a1 + j ln a2.
    class LogBinomial {
      public:
        LogBinomial(int n, long double a1, long double a2)
            : n_(n),
              a1_(a1),
              a2_(a2),
              ln1_(std::log(a1)),
              ln2_(std::log(a2)),
              lnN_(std::lgamma(static_cast<long double>(n) + 1.0L)) {}

        long double probability(int j) const {
            const long double ln = lnN_ - std::lgamma(static_cast<long double>(n_ - j) + 1.0L) -
                                   std::lgamma(static_cast<long double>(j) + 1.0L) +
                                   term(n_ - j, ln1_) + term(j, ln2_);
            return std::exp(ln);
        }

        // The most likely j, from the ratio of neighbouring terms and a few steps uphill.
        int mode() const {
            if (a1_ + a2_ <= 0.0L) return 0;
            auto j = static_cast<int>(std::floor((n_ + 1.0L) * a2_ / (a1_ + a2_)));
            j = std::clamp(j, 0, n_);
            while (j < n_ && probability(j + 1) > probability(j)) ++j;
            while (j > 0 && probability(j - 1) > probability(j)) --j;
            return j;
        }

      private:
        // e * ln a, where no atoms of an isotope of abundance 0 count as a factor of 1.
        static long double term(int e, long double lnA) { return e == 0 ? 0.0L : e * lnA; }

        int n_;
        long double a1_, a2_, ln1_, ln2_, lnN_;
    };

    const std::vector<long double>& factorials(int n) {
        auto& fak = iso_.factorials;
        if (fak.empty()) fak.push_back(1.0L);
        while (static_cast<int>(fak.size()) <= n) {
            const auto i = static_cast<int>(fak.size());
            fak.push_back(i <= 1 ? 1.0L : fak.back() * i);
        }
        return fak;
    }

    static const std::vector<Real48>& powers(std::vector<Real48>& p, int n, Real48 x) {
        p.resize(static_cast<std::size_t>(n) + 1);
        p[0] = Real48(1);
        for (int e = 1; e <= n; ++e) {
            p[static_cast<std::size_t>(e)] =
                e == 1 ? x
                       : Real48(static_cast<long double>(p[static_cast<std::size_t>(e - 1)]) *
                                static_cast<long double>(x));
        }
        return p;
    }

    IsotopeState& iso_;
};

}  // namespace

int peakCount(const Peaktabelle& table) {
    int n = 0;
    while (n < kPeakTableSize && static_cast<long double>(table[n + 1].masse) != 0) ++n;
    return n;
}

long double fakultaet(int n) {
    long double f = 1.0L;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

long double binomial(int n, int k) {
    return fakultaet(n) / fakultaet(k) / fakultaet(n - k);
}

Real48 potenz(int e, Real48 x) {
    if (e <= 0) return Real48(1);
    Real48 p = x;
    for (int i = 2; i <= e; ++i) p = static_cast<long double>(p) * static_cast<long double>(x);
    return p;
}

PatternResult isotopenmuster(IsotopeState& iso, const FormulaState& formula,
                             const PseTabelle& pse) {
    PatternResult result;
    Engine engine(iso);
    // Cleared first, so a run that ends in an error leaves no pattern of an earlier formula.
    iso.peaktabelle.fill(peak{});
    for (auto& list : iso.teilverteilung) list.clear();
    Table<bool, kCompositionSize, 1> skip;

    const int entries = entryCount(formula);
    for (int p = 1; p <= entries; ++p) {
        const formelteil& teil = formula.formelteile[p];
        const elementdaten& e = pse[teil.oz];
        const int k = std::min<int>(e.isotopenzahl, 10);  // a damaged file may say more
        auto& list = iso.teilverteilung[p];
        if (teil.oz == 0 || k == 0) {
            result.fehlende.push_back(teil.symbol.str());
            continue;  // its list stays empty and ends the combination there
        }
        if (teil.anzahl <= 0) {
            // No atoms, no distribution: the entry neither adds a peak at mass 0 (which
            // would end the pattern) nor stops the entries after it.
            skip[p] = true;
            continue;
        }
        if (k > 2 && teil.anzahl > kMaxStepwiseCount) {
            engine.manyAtoms(e, teil.anzahl, list);
        } else if (k > 2) {
            engine.mehrisotope(e, teil.anzahl, list);
        } else if (k == 1) {
            list.push_back(peak{static_cast<long double>(e.atommasse) * teil.anzahl, 1.0L});
            Engine::endAtZeroMass(list);
        } else {
            engine.zweiisotope(teil.anzahl, e, list);
        }
    }

    auto& pattern = iso.collected;
    engine.kombinieren(entries, skip, pattern);

    if (static_cast<int>(pattern.size()) > kPeakTableSize) fail(kTooManyPeaks);

    // Percent of the largest peak. The maximum is held as a Real48, so the largest peak
    // can come out a hair above 100.
    Real48 max;
    for (const peak& p : pattern) {
        if (p.haeufigkeit > static_cast<long double>(max)) max = p.haeufigkeit;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        iso.peaktabelle[static_cast<int>(i) + 1] =
            peak{pattern[i].masse, pattern[i].haeufigkeit * 100.0L / static_cast<long double>(max)};
    }
    return result;
}

}  // namespace molarix
