#include "engine/hires/fine_structure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <optional>
#include <utility>
#include <variant>

#include "engine/formula/ion.h"

#include <IsoSpec++/isoSpec++.h>

namespace molarix {

long double hiresMassToCharge(long double neutralMass, int z) {
    if (z == 0) return neutralMass;
    return (neutralMass - z * kElectronMass) / std::abs(z);
}

// Lines whose isotope counts one walk finds; doubled while they are asked for in order.
constexpr std::size_t kCountBlock = 256;

// The threshold generator of a fine structure, kept to walk its isotopologues again: the
// isotope counts of millions of lines cost more to store than the enumeration itself, and
// only the few lines on screen (or copied) are ever read. The walk goes in the enumeration
// order; configuration numbers count along it.
struct FineStructure::Walker {
    // What the generator was made of, kept as long as it.
    std::vector<std::vector<double>> masses, probabilities;
    std::unique_ptr<IsoSpec::IsoThresholdGenerator> generator;
    std::vector<int> copyFrom;   // a column's place in IsoSpec's signature
    std::vector<int> signature;  // the signature of one isotopologue
    std::mutex mutex;
    // The counts of lines [first, first + rows) of the sorted list, columns per line.
    std::size_t first = 0;
    std::size_t rows = 0;
    std::vector<std::uint32_t> counts;

    // Fills the block of lines that holds line i of peaks.
    void fill(std::size_t i, const std::vector<FinePeak>& peaks) {
        const std::size_t dim = copyFrom.size();
        if (rows > 0 && i == first + rows) {
            first = i;  // read in order: a block twice as long
            rows = std::min(2 * rows, peaks.size() - i);
        } else {
            first = i - i % kCountBlock;
            rows = std::min(kCountBlock, peaks.size() - first);
        }
        std::vector<std::pair<std::uint32_t, std::size_t>> wanted(rows);  // configuration, line
        for (std::size_t r = 0; r < rows; ++r) wanted[r] = {peaks[first + r].configuration, r};
        std::sort(wanted.begin(), wanted.end());
        counts.assign(rows * dim, 0);
        generator->reset();
        std::size_t k = 0;
        for (std::uint32_t n = 0; k < wanted.size() && generator->advanceToNextConfiguration();
             ++n) {
            if (n != wanted[k].first) continue;
            generator->get_conf_signature(signature.data());
            std::uint32_t* row = counts.data() + wanted[k].second * dim;
            for (std::size_t c = 0; c < dim; ++c) {
                row[c] =
                    static_cast<std::uint32_t>(signature[static_cast<std::size_t>(copyFrom[c])]);
            }
            ++k;
        }
    }
};

namespace {

// IsoSpec keeps log n! for n below 10,485,760 in a table it does not guard: an element
// with more atoms would have it read and write beyond that table.
constexpr long double kMaxAtomsPerElement = 10'000'000;
constexpr const char* kTooManyAtoms = "Zu viele Atome für die Feinstruktur";
// The share of the bound one element's atoms may take on their own: IsoSpec computes each
// element's isotopologues in one go before the first of the whole molecule (about 1.7 µs
// each for S100000 as measured), and neither the cancel flag nor the bound can stop that.
// The estimate is close for elements of two to four isotopes and high by up to 15 times for
// tin's ten (Sn20: 1.07 million estimated as 16 million), so Sn10 is refused at 1e-6.
constexpr double kMarginalFactor = 0.25;

constexpr std::size_t kCheckEvery = 4096;      // cancel flag
constexpr std::size_t kProgressEvery = 65536;  // progress callback

std::string symbolText(const PseTabelle& pse, int oz) {
    std::string s(pse[oz].symbol.str());
    const auto first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// "1.5" for a count as the message shows it.
std::string countText(long double count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6Lg", count);
    return buffer;
}

// One element of the enumeration: a natural element with its isotopes, or a labelled
// isotope as an element of one isotope.
struct Element {
    std::uint8_t oz = 0;
    std::int32_t massenzahl = 0;  // 0: natural
    long double count = 0;
    std::vector<std::int32_t> massenzahlen;
    std::vector<double> masses;
    std::vector<double> probabilities;  // normalised to 1
    std::size_t principal = 0;          // the most common isotope
};

// The expected number of isotopologues of one element's atoms above a relative threshold t:
// the lattice points of the ellipsoid where the multinomial's normal approximation is above
// t of its mode, one axis per isotope but the principal one.
double marginalSizeEstimate(const Element& e, double t) {
    const double r = std::sqrt(2 * std::log(1 / t));
    const int d = static_cast<int>(e.probabilities.size()) - 1;
    if (d <= 0) return 1;
    double volume = std::pow(std::numbers::pi, d / 2.0) / std::tgamma(d / 2.0 + 1);
    for (std::size_t i = 0; i < e.probabilities.size(); ++i) {
        if (i == e.principal) continue;
        const double p = e.probabilities[i];
        volume *= r * std::sqrt(static_cast<double>(e.count) * p * (1 - p)) + 1;
    }
    return volume;
}

FineStructureResult refused(FineStatus status, std::string message) {
    FineStructureResult result;
    result.status = status;
    result.message = std::move(message);
    return result;
}

// The elements of the enumeration, or the message why the composition has none.
std::variant<std::vector<Element>, std::string> elementsOf(const Composition& composition,
                                                           const PseTabelle& pse) {
    std::vector<Element> elements;
    for (const CompositionEntry& entry : composition.entries) {
        const std::string symbol =
            entry.oz >= 1 && entry.oz <= 120 ? symbolText(pse, entry.oz) : std::string();
        const std::string name =
            (entry.massenzahl != 0 ? std::to_string(entry.massenzahl) : std::string()) + symbol;
        if (entry.oz < 1 || entry.oz > 120) {
            return "Element " + std::to_string(entry.oz) + " gibt es in der Elementtabelle nicht";
        }
        if (!std::isfinite(entry.count) || entry.count < 0 ||
            entry.count != std::floor(entry.count)) {
            return "Die Feinstruktur braucht ganze Atomzahlen: " + name + " " +
                   countText(entry.count);
        }
        if (entry.count == 0) continue;

        auto same = std::find_if(elements.begin(), elements.end(), [&](const Element& e) {
            return e.oz == entry.oz && e.massenzahl == entry.massenzahl;
        });
        if (same != elements.end()) {
            same->count += entry.count;
            if (same->count > kMaxAtomsPerElement) return std::string(kTooManyAtoms);
            continue;
        }
        if (entry.count > kMaxAtomsPerElement) return std::string(kTooManyAtoms);
        Element e;
        e.oz = entry.oz;
        e.massenzahl = entry.massenzahl;
        e.count = entry.count;
        const elementdaten& data = pse[entry.oz];
        if (entry.massenzahl != 0) {
            for (int i = 1; i <= data.isotopenzahl; ++i) {
                if (data.isotope[i].massenzahl == entry.massenzahl) {
                    e.massenzahlen = {entry.massenzahl};
                    e.masses = {
                        static_cast<double>(static_cast<long double>(data.isotope[i].masse))};
                    e.probabilities = {1.0};
                    break;
                }
            }
            if (e.masses.empty()) return "Das Isotop " + name + " fehlt in der Elementtabelle";
        } else {
            long double sum = 0;
            for (int i = 1; i <= data.isotopenzahl; ++i) {
                const long double h = static_cast<long double>(data.isotope[i].haeufigkeit);
                if (!(h > 0)) continue;
                e.massenzahlen.push_back(data.isotope[i].massenzahl);
                e.masses.push_back(
                    static_cast<double>(static_cast<long double>(data.isotope[i].masse)));
                e.probabilities.push_back(static_cast<double>(h));
                sum += h;
            }
            if (e.masses.empty()) {
                return "Keine Isotopendaten für " + (symbol.empty() ? name : symbol) +
                       " in der Elementtabelle";
            }
            for (double& p : e.probabilities) p = static_cast<double>(p / sum);
            e.principal = static_cast<std::size_t>(
                std::max_element(e.probabilities.begin(), e.probabilities.end()) -
                e.probabilities.begin());
        }
        elements.push_back(std::move(e));
    }
    if (elements.empty()) return std::string("Keine Atome für die Feinstruktur");
    return elements;
}

bool byMz(const FinePeak& a, const FinePeak& b) {
    if (a.mz != b.mz) return a.mz < b.mz;
    if (a.probability != b.probability) return a.probability > b.probability;
    return a.configuration < b.configuration;
}

// Sorts by m/z in linear time, with the m/z scaled to a 24-bit key over the range: one pass
// spreads the lines over 256 runs by the key's top 8 bits (each run small enough to stay in
// the cache), then each run is put in order by the key's lower 16 bits in two passes of 8
// bits through a scratch array, and the few lines that share a key in their exact order.
// The lines cross main memory once; sorting keys and gathering the lines after would read
// them in random order, and three passes over the whole array would move them three times.
void sortByMz(std::vector<FinePeak>& peaks, std::vector<FinePeak>& spare,
              std::vector<FinePeak>& scratch) {
    const std::size_t n = peaks.size();
    if (n < 256) {
        std::sort(peaks.begin(), peaks.end(), byMz);
        return;
    }
    const auto [minIt, maxIt] =
        std::minmax_element(peaks.begin(), peaks.end(),
                            [](const FinePeak& a, const FinePeak& b) { return a.mz < b.mz; });
    const double lo = minIt->mz;
    const double span = maxIt->mz - lo;
    if (!(span > 0)) {
        std::sort(peaks.begin(), peaks.end(), byMz);
        return;
    }
    constexpr std::uint32_t kTop = (1u << 24) - 1;
    const double scale = kTop / span;
    const auto key = [&](const FinePeak& p) {
        return std::min(kTop, static_cast<std::uint32_t>((p.mz - lo) * scale));
    };
    std::size_t start[257] = {};
    for (const FinePeak& p : peaks) ++start[(key(p) >> 16) + 1];
    for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
    spare.resize(n);
    {
        std::size_t next[256];
        std::copy(start, start + 256, next);
        for (const FinePeak& p : peaks) spare[next[key(p) >> 16]++] = p;
    }
    std::size_t largest = 0;
    for (int d = 0; d < 256; ++d) largest = std::max(largest, start[d + 1] - start[d]);
    scratch.resize(largest);
    for (int d = 0; d < 256; ++d) {
        FinePeak* run = spare.data() + start[d];
        const std::size_t m = start[d + 1] - start[d];
        if (m < 64) {
            std::sort(run, run + m, byMz);
            continue;
        }
        FinePeak* from = run;
        FinePeak* to = scratch.data();
        for (const int shift : {0, 8}) {
            std::size_t next[257] = {};
            for (std::size_t i = 0; i < m; ++i) ++next[((key(from[i]) >> shift) & 0xFF) + 1];
            for (int b = 0; b < 256; ++b) next[b + 1] += next[b];
            for (std::size_t i = 0; i < m; ++i)
                to[next[(key(from[i]) >> shift) & 0xFF]++] = from[i];
            std::swap(from, to);
        }
        // Two passes: the run is back in place. Lines that share a key, in their exact order.
        for (std::size_t i = 0; i < m;) {
            const std::uint32_t k = key(run[i]);
            std::size_t j = i + 1;
            while (j < m && key(run[j]) == k) ++j;
            if (j - i > 1) std::sort(run + i, run + j, byMz);
            i = j;
        }
    }
    peaks.swap(spare);
}

// What a walk over the isotopologues checks every few thousand: the bound, the cancel flag
// and the progress callback.
struct WalkChecks {
    const FineStructureOptions& options;
    FineStatus status = FineStatus::ok;
    bool reportProgress = true;  // off for the second walk over what was counted

    // Whether the walk may take isotopologue number n (0-based).
    bool allows(std::size_t n) {
        if (n >= options.maxIsotopologues) {
            status = FineStatus::tooManyIsotopologues;
            return false;
        }
        if (n % kCheckEvery == 0 && n > 0) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
                status = FineStatus::cancelled;
                return false;
            }
            if (reportProgress && n % kProgressEvery == 0 && options.progress &&
                !options.progress(n)) {
                status = FineStatus::cancelled;
                return false;
            }
        }
        return true;
    }
};

// Stores the generator's current isotopologue as number n.
template <typename Generator, typename Count>
void store(const Generator& generator, std::size_t n, const std::vector<int>& copyFrom,
           std::vector<int>& signature, std::vector<FinePeak>& peaks, std::vector<Count>& counts) {
    peaks.push_back({generator.mass(), generator.prob(), 0, static_cast<std::uint32_t>(n)});
    const std::size_t dim = copyFrom.size();
    if (dim == 0) return;
    generator.get_conf_signature(signature.data());
    for (std::size_t c = 0; c < dim; ++c) {
        counts.push_back(static_cast<Count>(signature[static_cast<std::size_t>(copyFrom[c])]));
    }
}

// Stores the count isotopologues a walk has counted, into an array of their size. Their
// isotope counts are left to FineStructure::Walker.
void storeCounted(IsoSpec::IsoThresholdGenerator& generator, std::size_t count, WalkChecks& checks,
                  std::vector<FinePeak>& peaks) {
    peaks.resize(count);
    FinePeak* out = peaks.data();
    for (std::size_t n = 0; n < count && generator.advanceToNextConfiguration(); ++n) {
        if (!checks.allows(n)) return;
        out[n] = {generator.mass(), generator.prob(), 0, static_cast<std::uint32_t>(n)};
    }
}

}  // namespace

FineStructureResult fineStructure(const Composition& composition, const PseTabelle& pse,
                                  const FineStructureOptions& options, FineStructure recycled) {
    const bool byTotal = options.threshold == FineThreshold::totalProbability;
    if (byTotal ? !(options.totalProbability > 0 && options.totalProbability < 1)
                : !(options.relativeThreshold > 0 && options.relativeThreshold <= 1)) {
        return refused(FineStatus::invalidInput,
                       "Schwelle der Feinstruktur außerhalb des Bereichs");
    }
    auto parsed = elementsOf(composition, pse);
    if (auto* message = std::get_if<std::string>(&parsed)) {
        return refused(FineStatus::invalidInput, std::move(*message));
    }
    const std::vector<Element>& elements = std::get<std::vector<Element>>(parsed);

    const double t =
        byTotal ? std::clamp(1 - options.totalProbability, 1e-300, 0.5) : options.relativeThreshold;
    for (const Element& e : elements) {
        if (marginalSizeEstimate(e, t) >
            kMarginalFactor * static_cast<double>(options.maxIsotopologues)) {
            return refused(FineStatus::tooManyIsotopologues, kFineTooManyIsotopologues);
        }
    }

    FineStructureResult result;
    FineStructure& s = result.structure;
    // The buffers of the recycled structure, emptied, with their capacity.
    s.peaks_ = std::move(recycled.peaks_);
    s.counts16_ = std::move(recycled.counts16_);
    s.counts32_ = std::move(recycled.counts32_);
    std::vector<FinePeak> spare = std::move(recycled.spare_);
    std::vector<FinePeak> scratch = std::move(recycled.scratch_);
    // Not emptied here: the counted walk resizes them and overwrites every element, and
    // emptying first would have the resize write every element twice.

    // The columns of the isotope counts, and where each is in IsoSpec's signature (the
    // isotopes of every element in the order they were given).
    std::vector<int> copyFrom;
    int signaturePosition = 0;
    for (const Element& e : elements) {
        FineStructure::ElementColumns ec;
        ec.principal = {e.oz, e.massenzahlen[e.principal], static_cast<std::uint32_t>(e.count)};
        ec.firstColumn = s.columns_.size();
        ec.principalPosition = e.principal;
        for (std::size_t i = 0; i < e.massenzahlen.size(); ++i) {
            if (i != e.principal) {
                s.columns_.push_back({e.oz, e.massenzahlen[i],
                                      std::to_string(e.massenzahlen[i]) + symbolText(pse, e.oz)});
                copyFrom.push_back(signaturePosition + static_cast<int>(i));
            }
        }
        ec.columnCount = s.columns_.size() - ec.firstColumn;
        signaturePosition += static_cast<int>(e.massenzahlen.size());
        s.elements_.push_back(ec);
        if (e.count > 65535) s.wideCounts_ = true;
    }
    std::vector<int> signature(static_cast<std::size_t>(signaturePosition));

    std::vector<int> isotopeNumbers, atomCounts;
    std::vector<const double*> masses, probabilities;
    for (const Element& e : elements) {
        isotopeNumbers.push_back(static_cast<int>(e.masses.size()));
        atomCounts.push_back(static_cast<int>(e.count));
        masses.push_back(e.masses.data());
        probabilities.push_back(e.probabilities.data());
    }

    WalkChecks checks{options};
    try {
        IsoSpec::Iso iso(static_cast<int>(elements.size()), isotopeNumbers.data(),
                         atomCounts.data(), masses.data(), probabilities.data());
        const auto storeAll = [&](auto& generator, auto next, std::size_t expected) {
            s.peaks_.clear();
            s.counts16_.clear();
            s.counts32_.clear();
            const std::size_t dim = copyFrom.size();
            if (s.wideCounts_) {
                s.counts32_.reserve(expected * dim);
            } else {
                s.counts16_.reserve(expected * dim);
            }
            s.peaks_.reserve(expected);
            for (std::size_t n = 0; next(); ++n) {
                if (!checks.allows(n)) return;
                if (s.wideCounts_) {
                    store(generator, n, copyFrom, signature, s.peaks_, s.counts32_);
                } else {
                    store(generator, n, copyFrom, signature, s.peaks_, s.counts16_);
                }
            }
        };
        if (byTotal) {
            IsoSpec::IsoLayeredGenerator generator(std::move(iso));
            double total = 0;
            bool done = false;
            // Whole layers only: a layer holds the isotopologues between two probability
            // levels, so after the last one the most probable can be chosen.
            const auto next = [&] {
                while (!done) {
                    if (generator.advanceToNextConfigurationWithinLayer()) {
                        total += generator.prob();
                        return true;
                    }
                    if (total >= options.totalProbability || !generator.nextLayer(-2.0)) {
                        done = true;
                    }
                }
                return false;
            };
            storeAll(generator, next, 0);
        } else {
            // Counted first, then stored into memory of the exact size: growing arrays of
            // millions of lines would copy them and touch twice the memory.
            auto generator = std::make_unique<IsoSpec::IsoThresholdGenerator>(
                std::move(iso), options.relativeThreshold, false);
            std::size_t count = 0;
            while (generator->advanceToNextConfiguration()) {
                if (!checks.allows(count)) break;
                ++count;
            }
            if (checks.status == FineStatus::ok) {
                generator->reset();
                checks.reportProgress = false;
                storeCounted(*generator, count, checks, s.peaks_);
            }
            if (checks.status == FineStatus::ok && !copyFrom.empty()) {
                s.counts16_.clear();
                s.counts32_.clear();
                auto walker = std::make_shared<FineStructure::Walker>();
                for (const Element& e : elements) {
                    walker->masses.push_back(e.masses);
                    walker->probabilities.push_back(e.probabilities);
                }
                walker->generator = std::move(generator);
                walker->copyFrom = copyFrom;
                walker->signature = std::move(signature);
                s.walker_ = std::move(walker);
            }
        }
    } catch (const std::bad_alloc&) {
        checks.status = FineStatus::tooManyIsotopologues;
    }
    if (checks.status == FineStatus::tooManyIsotopologues) {
        return refused(checks.status, kFineTooManyIsotopologues);
    }
    if (checks.status == FineStatus::cancelled) return refused(checks.status, kFineCancelled);

    std::vector<FinePeak>& peaks = s.peaks_;
    if (byTotal) {
        // The fewest most probable isotopologues that reach the total.
        std::sort(peaks.begin(), peaks.end(), [](const FinePeak& a, const FinePeak& b) {
            return a.probability != b.probability ? a.probability > b.probability
                                                  : a.configuration < b.configuration;
        });
        double total = 0;
        std::size_t keep = 0;
        while (keep < peaks.size() && total < options.totalProbability) {
            total += peaks[keep++].probability;
        }
        peaks.resize(keep);
    }
    double maxProbability = 0;
    double covered = 0;
    for (const FinePeak& p : peaks) {
        maxProbability = std::max(maxProbability, p.probability);
        covered += p.probability;
    }
    const int z = composition.charge;
    const double percent = 100 / maxProbability;  // a float result needs no exact quotient
    for (FinePeak& p : peaks) {
        if (z != 0) p.mz = static_cast<double>(hiresMassToCharge(p.mz, z));
        p.relativeIntensity = static_cast<float>(p.probability * percent);
    }
    sortByMz(peaks, spare, scratch);
    s.spare_ = std::move(spare);
    s.scratch_ = std::move(scratch);
    s.charge_ = z;
    s.coveredProbability_ = covered;
    return result;
}

const std::uint32_t* FineStructure::countsOf(std::size_t i,
                                             std::vector<std::uint32_t>& buffer) const {
    const std::size_t dim = columns_.size();
    buffer.resize(dim);
    if (dim == 0) return buffer.data();
    if (walker_) {
        std::lock_guard lock(walker_->mutex);
        if (i < walker_->first || i >= walker_->first + walker_->rows) walker_->fill(i, peaks_);
        const std::uint32_t* row = walker_->counts.data() + (i - walker_->first) * dim;
        std::copy(row, row + dim, buffer.begin());
        return buffer.data();
    }
    const std::size_t k = peaks_[i].configuration * dim;
    for (std::size_t c = 0; c < dim; ++c) {
        buffer[c] = wideCounts_ ? counts32_[k + c] : counts16_[k + c];
    }
    return buffer.data();
}

std::string FineStructure::isotopeText(std::size_t i) const {
    std::string text;
    std::vector<std::uint32_t> buffer;
    const std::uint32_t* counts = countsOf(i, buffer);
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        const std::uint32_t count = counts[c];
        if (count == 0) continue;
        if (!text.empty()) text += ' ';
        text += columns_[c].name;
        text += std::to_string(count);
    }
    return text;
}

std::vector<IsotopeCount> FineStructure::isotopeCounts(std::size_t i) const {
    std::vector<IsotopeCount> result;
    std::vector<std::uint32_t> buffer;
    const std::uint32_t* counts = countsOf(i, buffer);
    for (const ElementColumns& e : elements_) {
        IsotopeCount principal = e.principal;
        for (std::size_t c = e.firstColumn; c < e.firstColumn + e.columnCount; ++c) {
            principal.count -= counts[c];
        }
        for (std::size_t k = 0; k <= e.columnCount; ++k) {
            if (k == e.principalPosition) result.push_back(principal);
            if (k < e.columnCount) {
                const std::size_t c = e.firstColumn + k;
                result.push_back({columns_[c].oz, columns_[c].massenzahl, counts[c]});
            }
        }
    }
    return result;
}

}  // namespace molarix
