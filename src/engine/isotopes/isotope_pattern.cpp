#include "engine/isotopes/isotope_pattern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/core/run_error.h"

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
// The mass cells of a convolution in the squaring (convolveFine): an eighth of the tolerance.
const long double kCellWidth = static_cast<long double>(peaktoleranz) / 8;
// Inside the squaring: what may be dropped without changing a pattern that is cut at
// peakschwelle anyway (the whole of it stays far below 1e-4).
constexpr long double kFineThreshold = 1e-16L;
// Combinations far below kFineThreshold (two tails multiplied) are not even gathered.
constexpr long double kNegligible = 1e-24L;
// The mass cells of one convolution are numbered in one array up to this many (2 MB of
// slots), which covers every real element at the counts the work bound lets through.
constexpr std::size_t kMaxDenseCells = std::size_t{1} << 19;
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
    return std::fabs(roundToReal48(a - b)) < tol;
}

// The engine's operations on one IsotopeState, under the names of the steps they are.
class Engine {
  public:
    explicit Engine(IsotopeState& iso)
        : iso_(iso), comparisonsBefore_(iso.baum.key_comp().vergleiche) {
        iso_.arbeit = iso_.einfuegungen = iso_.vergleiche = 0;
    }
    // Also when the run ends in an error.
    ~Engine() { iso_.vergleiche = iso_.baum.key_comp().vergleiche - comparisonsBefore_; }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The tree starts empty for every step.
    void freigeben() {
        iso_.baum.clear();
        iso_.knotenzahl = 0;
    }

    void neuerpeak(Real48 masse, Real48 haeufigkeit) {
        einfuegen(masse, static_cast<long double>(haeufigkeit));
    }

    // A new peak joins the first node on its search path from the root that lies closer
    // than peaktoleranz, and that node keeps its mass; without one it becomes a node of its
    // own. Nodes are at least peaktoleranz apart, so only the nodes next to the new mass on
    // either side can be that close, and both lie on its search path: the one met first
    // is the ancestor of the other, the one made earlier. That rule needs no particular
    // shape of tree, so the tree is one that stays balanced: in the order a combination
    // step inserts its peaks, a plain search tree degenerates into a chain.
    void einfuegen(Real48 masse, long double haeufigkeit) {
        auto& baum = iso_.baum;
        ++iso_.einfuegungen;
        const long double m = masse;
        const auto next = baum.lower_bound(m);  // the lightest node not lighter than m
        peakknoten* join = nullptr;
        if (next != baum.end() && closerThanTolerance(m, next->first)) join = &next->second;
        if (next != baum.begin()) {
            peakknoten& below = std::prev(next)->second;
            if (closerThanTolerance(m, std::prev(next)->first) &&
                (join == nullptr || below.nummer < join->nummer)) {
                join = &below;
            }
        }
        if (join != nullptr) {
            join->haeufigkeit += haeufigkeit;
        } else {
            baum.emplace_hint(next, m, peakknoten{haeufigkeit, iso_.knotenzahl++});
        }
    }

    // The nodes above the threshold go to out in ascending mass (the tree's in-order walk).
    void uebertragen(std::vector<peak>& out) {
        for (const auto& [masse, knoten] : iso_.baum) {
            if (knoten.haeufigkeit > static_cast<long double>(peakschwelle)) {
                out.push_back(peak{masse, knoten.haeufigkeit});
            }
        }
    }

    // Ends a convolution step: the surviving peaks into out, the tree freed.
    void sammeln(std::vector<peak>& out) {
        out.clear();
        uebertragen(out);
        if (out.empty() && !iso_.baum.empty()) emptiedByThreshold_ = true;
        freigeben();
        endAtZeroMass(out);
    }

    // Books the work of a step before it is done: a run stops with kTooMuchWork rather than
    // go beyond kMaxSteps.
    void buchen(std::uint64_t units, std::uint64_t stepsPerUnit) {
        std::uint64_t& arbeit = iso_.arbeit;
        const std::uint64_t left = kMaxSteps - std::min(arbeit, kMaxSteps);
        if (units > left / stepsPerUnit) fail(kTooMuchWork);
        arbeit += units * stepsPerUnit;
    }
    // Refuses the run now unless at least steps are left of kMaxSteps: work that is
    // certainly still to come, booked with buchen step by step as it is done.
    void requireLeft(long double steps) const {
        const std::uint64_t left = kMaxSteps - std::min(iso_.arbeit, kMaxSteps);
        if (steps > static_cast<long double>(left)) fail(kTooMuchWork);
    }
    static std::uint64_t times(std::size_t a, std::size_t b) {
        const long double p = static_cast<long double>(a) * static_cast<long double>(b);
        return p >= 0x1p62L ? std::uint64_t{1} << 62 : static_cast<std::uint64_t>(p);
    }

    // Whether the last entry's distribution, or the last convolution, lost every peak to
    // the threshold; read and cleared by the driver.
    bool takeEmptiedByThreshold() { return std::exchange(emptiedByThreshold_, false); }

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
        bool computed = false;
        auto emit = [&](int j, long double probability) {
            computed = true;
            if (probability > schwelle) {
                out.push_back(peak{m1 * (n - j) + m2 * j, probability});
            }
        };
        const LogBinomial logs(n, a1, a2);
        auto logTerm = [&](int j) {
            buchen(1, kStepsPerLogTerm);
            return logs.probability(j);
        };

        if (n <= kLargestFactorial) {
            // binomial(n, n-j) * (potenz(n-j, a1) * potenz(j, a2)), with the powers worked
            // out once. A power that fell below the Real48 range was rounded to 0 although
            // the term is not 0; that term comes from the logarithms instead.
            auto& p1 = iso_.powers1;
            auto& p2 = iso_.powers2;
            potenzen(n, a1, p1);
            potenzen(n, a2, p2);
            for (int j = 0; j <= n; ++j) {
                const Real48 q1 = p1[static_cast<std::size_t>(n - j)];
                const Real48 q2 = p2[static_cast<std::size_t>(j)];
                const bool underflow =
                    (q1 == 0.0L && a1 != 0.0L && n - j > 0) || (q2 == 0.0L && a2 != 0.0L && j > 0);
                emit(j, underflow ? logTerm(j)
                                  : binomial(n, n - j) * (static_cast<long double>(q1) *
                                                          static_cast<long double>(q2)));
            }
        } else {
            // Beyond the factorials' range: the distribution is unimodal, so the terms above
            // the threshold form one run around the most likely j. Only that run is
            // computed, which keeps a count of millions as cheap as one of thousands.
            const int mode = logs.mode();
            computed = true;
            if (logTerm(mode) > schwelle) {
                int lo = mode, hi = mode;
                while (lo > 0 && logTerm(lo - 1) > schwelle) --lo;
                while (hi < n && logTerm(hi + 1) > schwelle) ++hi;
                for (int j = lo; j <= hi; ++j) emit(j, logTerm(j));
            }
        }
        if (computed && out.empty()) emptiedByThreshold_ = true;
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
            buchen(static_cast<std::uint64_t>(k), kStepsPerPeak);
            for (int i = 1; i <= k; ++i) neuerpeak(e.isotope[i].masse, e.isotope[i].haeufigkeit);
            sammeln(out);
            return;
        }
        for (int r = 1; r <= n - 1; ++r) {
            buchen(times(static_cast<std::size_t>(k), arbeitsliste.size()), kStepsPerPeak);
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
        // The same premise bounds the work: the convolutions still to come square lists at
        // least as long and as wide as power is now, and multiply a result at least as long
        // as the one so far (or, before the first, a later power). The least they can cost
        // is checked against what is left of the bound before the count is expanded any
        // further, so a count far beyond the bound is refused after a few small steps
        // instead of after the whole bound's worth of ever larger ones.
        bool first = true;
        for (unsigned bits = static_cast<unsigned>(n); bits != 0; bits >>= 1) {
            const auto squarings = static_cast<long double>(std::bit_width(bits) - 1);
            const auto multiplications =
                static_cast<long double>(std::popcount(bits) - (first ? 1 : 0));
            requireLeft(squarings * static_cast<long double>(leastSteps(power, power)) +
                        multiplications *
                            static_cast<long double>(leastSteps(first ? power : result, power)));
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
        if (!result.empty() && out.empty()) emptiedByThreshold_ = true;
        endAtZeroMass(out);
    }

    // Convolves the entries' distributions in the order of the formula. Entries with
    // count 0 are passed over. The first empty distribution ends the combination: after an
    // entry without data the entries behind it take no part, while a distribution that the
    // threshold emptied leaves nothing of the pattern (every combination with it would lie
    // below the threshold too). Returns whether the threshold emptied the pattern.
    bool kombinieren(int entries, const Table<bool, kCompositionSize, 1>& skip,
                     const Table<bool, kCompositionSize, 1>& belowThreshold,
                     std::vector<peak>& out) {
        freigeben();
        auto& arbeitsliste = iso_.arbeitsliste;
        out.clear();
        int p = 1;
        while (p <= entries && skip[p]) ++p;
        if (p > entries) return false;
        arbeitsliste = iso_.teilverteilung[p];
        out = arbeitsliste;
        if (out.empty()) return belowThreshold[p];
        for (++p; p <= entries; ++p) {
            if (skip[p]) continue;
            const auto& list = iso_.teilverteilung[p];
            if (list.empty()) {
                if (!belowThreshold[p]) break;
                out.clear();
                return true;
            }
            buchen(times(arbeitsliste.size(), list.size()), kStepsPerPeak);
            for (auto w = arbeitsliste.rbegin(); w != arbeitsliste.rend(); ++w) {
                const long double wm = w->masse;
                for (const peak& t : list) {
                    neuerpeak(static_cast<long double>(t.masse) + wm,
                              w->haeufigkeit * t.haeufigkeit);
                }
            }
            sammeln(out);
            if (takeEmptiedByThreshold()) return true;
            arbeitsliste = out;
        }
        return false;
    }

  private:
    // Every combination of a and b, merged where closer than peaktoleranz. The sums are
    // first gathered in narrow mass cells (an eighth of the tolerance), so a convolution
    // needs memory for the cells it hits, not for every combination; then, in ascending
    // mass, a cell joins the group begun by a cell less than peaktoleranz below it, and the
    // group reports its abundance-weighted mean mass.
    std::vector<peak> convolveFine(const std::vector<peak>& a, const std::vector<peak>& b) {
        std::vector<peak> sorted;
        std::vector<long double> weighted;
        if (a.empty() || b.empty()) return sorted;
        const CellRange cells = cellRange(a, b);
        const long double width = kCellWidth;  // as the cells were counted
        const long double lo = cells.lo;
        const long double span = cells.span;
        const bool dense = cells.dense;
        buchen(convolutionSteps(a, b, cells), 1);
        // A dense convolution numbers its cells in one array of small slots, most of them
        // empty (a real element's sums lie near whole masses, eight cells per peak
        // tolerance apart): a slot holds 0 or the place + 1 of its cell in denseCells_,
        // where the cells stand in the order they were first hit. The slots are what the
        // span costs, a tenth of the memory the cells themselves would take.
        auto& slots = denseSlots_;
        auto& denseCells = denseCells_;
        auto& sparseCells = sparseCells_;
        denseCells.clear();
        if (dense) {
            slots.assign(static_cast<std::size_t>(span) + 1, 0);
        } else {
            sparseCells.clear();
        }
        for (const peak& x : a) {
            const long double xm = x.masse;
            for (const peak& y : b) {
                const long double h = x.haeufigkeit * y.haeufigkeit;
                if (h < kNegligible) continue;
                const long double m = xm + y.masse;
                const long double cell = (m - lo) / width;  // 0 .. span - 1
                Cell* c;
                if (dense) {
                    std::uint32_t& slot = slots[static_cast<std::size_t>(cell)];
                    if (slot == 0) {
                        denseCells.emplace_back();
                        slot = static_cast<std::uint32_t>(denseCells.size());
                    }
                    c = &denseCells[slot - 1];
                } else {
                    c = &sparseCells[std::floor(cell)];
                }
                if (c->sum == 0 || m < c->lightest) c->lightest = m;
                c->sum += h;
                c->weighted += h * m;
            }
        }
        auto take = [&](const Cell& c) {
            if (c.sum > 0) {
                sorted.push_back(peak{c.lightest, c.sum});
                weighted.push_back(c.weighted);
            }
        };
        if (dense) {
            for (std::uint32_t slot : slots) {
                if (slot != 0) take(denseCells[slot - 1]);
            }
        } else {
            std::vector<long double> keys;
            keys.reserve(sparseCells.size());
            for (const auto& entry : sparseCells) keys.push_back(entry.first);
            std::sort(keys.begin(), keys.end());
            for (long double key : keys) take(sparseCells[key]);
        }
        return mergeClose(sorted, weighted, kFineThreshold);
    }

    // The mass cells of a convolution of two lists that are not empty, kCellWidth wide, from
    // the lightest sum to the heaviest. The lists are in ascending mass, except where
    // negative abundances in damaged data pulled a group's mean outside it: the cells span
    // the true lightest and heaviest sum. They lie in one array when the masses
    // lie close together, as real elements' do; spread-out masses (an invented element)
    // fall back on a hash map, whose keys are the cell numbers as extended values: masses
    // 10^18 apart number their cells beyond any integer type.
    struct CellRange {
        long double lo = 0;
        long double span = 0;  // the number of cells, as an extended value
        bool dense = false;
    };
    static CellRange cellRange(const std::vector<peak>& a, const std::vector<peak>& b) {
        auto lightest = [](const std::vector<peak>& list) {
            long double m = list.front().masse;
            for (const peak& p : list) m = std::min(m, static_cast<long double>(p.masse));
            return m;
        };
        auto heaviest = [](const std::vector<peak>& list) {
            long double m = list.back().masse;
            for (const peak& p : list) m = std::max(m, static_cast<long double>(p.masse));
            return m;
        };
        CellRange r;
        r.lo = lightest(a) + lightest(b);
        const long double hi = heaviest(a) + heaviest(b);
        r.span = (hi - r.lo) / kCellWidth + 1;
        r.dense = r.span <= static_cast<long double>(kMaxDenseCells);
        return r;
    }

    // The steps a convolution of a and b is booked at: a step per product and per
    // kCellsPerStep cells of the array, or kStepsPerSparseProduct per product in the map.
    static std::uint64_t convolutionSteps(const std::vector<peak>& a, const std::vector<peak>& b,
                                          const CellRange& cells) {
        const std::uint64_t products = times(a.size(), b.size());
        if (cells.dense) return products + static_cast<std::uint64_t>(cells.span) / kCellsPerStep;
        return products >= (std::uint64_t{1} << 62) / kStepsPerSparseProduct
                   ? std::uint64_t{1} << 62
                   : products * kStepsPerSparseProduct;
    }

    // The least a convolution of lists at least as long and as wide as a and b is booked
    // at: more products and more cells can only cost more, except that cells beyond the
    // array's reach move to the map, where the products alone are priced.
    static std::uint64_t leastSteps(const std::vector<peak>& a, const std::vector<peak>& b) {
        if (a.empty() || b.empty()) return 0;
        const CellRange cells = cellRange(a, b);
        const std::uint64_t inMap = convolutionSteps(a, b, CellRange{cells.lo, cells.span, false});
        return cells.dense ? std::min(convolutionSteps(a, b, cells), inMap) : inMap;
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
        // A group's mean lies inside the group when its abundances are positive; negative
        // ones (damaged data) can pull it past a neighbour.
        auto lighter = [](const peak& l, const peak& r) {
            return static_cast<long double>(l.masse) < static_cast<long double>(r.masse);
        };
        if (!std::is_sorted(out.begin(), out.end(), lighter)) {
            std::stable_sort(out.begin(), out.end(), lighter);
        }
        return out;
    }

    struct Cell {
        long double sum = 0;
        long double weighted = 0;
        long double lightest = 0;
    };
    std::vector<std::uint32_t> denseSlots_;
    std::vector<Cell> denseCells_;
    std::unordered_map<long double, Cell> sparseCells_;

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

    IsotopeState& iso_;
    std::uint64_t comparisonsBefore_;
    bool emptiedByThreshold_ = false;
};

}  // namespace

int peakCount(const Peaktabelle& table) {
    int n = 0;
    while (n < kPeakTableSize && static_cast<long double>(table[n + 1].masse) != 0) ++n;
    return n;
}

long double fakultaet(int n) {
    // n! for n up to 1754, each the one before times n: worked out once, the first time
    // it is asked for, and the same for every run after.
    static const std::array<long double, kLargestFactorial + 1> table = [] {
        std::array<long double, kLargestFactorial + 1> t{};
        t[0] = 1.0L;
        for (int i = 1; i <= kLargestFactorial; ++i) t[i] = i <= 1 ? 1.0L : t[i - 1] * i;
        return t;
    }();
    if (n <= 1) return 1.0L;
    if (n > kLargestFactorial) return std::numeric_limits<long double>::infinity();
    return table[static_cast<std::size_t>(n)];
}

long double binomial(int n, int k) {
    return fakultaet(n) / fakultaet(k) / fakultaet(n - k);
}

void potenzen(int n, Real48 x, std::vector<Real48>& p) {
    p.resize(static_cast<std::size_t>(std::max(n, 0)) + 1);
    p[0] = Real48(1);
    for (int e = 1; e <= n; ++e) {
        const auto i = static_cast<std::size_t>(e);
        p[i] =
            e == 1 ? x : Real48(static_cast<long double>(p[i - 1]) * static_cast<long double>(x));
    }
}

PatternResult isotopenmuster(IsotopeState& iso, const FormulaState& formula,
                             const PseTabelle& pse) {
    PatternResult result;
    Engine engine(iso);
    // Cleared first, so a run that ends in an error leaves no pattern of an earlier formula.
    iso.peaktabelle.fill(peak{});
    for (auto& list : iso.teilverteilung) list.clear();
    Table<bool, kCompositionSize, 1> skip;
    Table<bool, kCompositionSize, 1> belowThreshold;  // the threshold emptied the entry's list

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
        belowThreshold[p] = engine.takeEmptiedByThreshold();
    }

    auto& pattern = iso.collected;
    result.unterSchwelle = engine.kombinieren(entries, skip, belowThreshold, pattern);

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
