#include "engine/hires/fine_structure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

namespace {

// Beyond this many atoms IsoSpec's int counts and its factorial tables are not meant for.
constexpr long double kMaxAtoms = 100'000'000;
// A single element's share of the enumeration that is refused before it starts: IsoSpec
// computes the isotopologues of each element's atoms in one go, before the first of the
// whole molecule, and neither the cancel flag nor the bound can stop that.
constexpr double kMarginalFactor = 4;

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
    long double atoms = 0;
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
        atoms += entry.count;
        if (atoms > kMaxAtoms) return std::string("Zu viele Atome für die Feinstruktur");

        auto same = std::find_if(elements.begin(), elements.end(), [&](const Element& e) {
            return e.oz == entry.oz && e.massenzahl == entry.massenzahl;
        });
        if (same != elements.end()) {
            same->count += entry.count;
            continue;
        }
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

// Sorts by m/z in linear time for spread-out masses: one bucket per peak over the m/z
// range, then each bucket on its own (a million peaks in a fraction of std::sort's time).
void sortByMz(std::vector<FinePeak>& peaks) {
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
    const double scale = static_cast<double>(n) / span;
    std::vector<std::uint32_t> bucket(n);
    std::vector<std::size_t> start(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b =
            std::min<std::size_t>(n - 1, static_cast<std::size_t>((peaks[i].mz - lo) * scale));
        bucket[i] = static_cast<std::uint32_t>(b);
        ++start[b + 1];
    }
    for (std::size_t b = 0; b < n; ++b) start[b + 1] += start[b];
    std::vector<FinePeak> sorted(n);
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) sorted[next[bucket[i]]++] = peaks[i];
    }
    for (std::size_t b = 0; b < n; ++b) {
        if (start[b + 1] - start[b] > 1) {
            std::sort(sorted.begin() + start[b], sorted.begin() + start[b + 1], byMz);
        }
    }
    peaks.swap(sorted);
}

// Walks a generator's isotopologues into the structure, checking the bound, the cancel
// flag and the progress callback. Returns the status the walk ended with.
template <typename Next, typename Generator>
FineStatus collect(Generator& generator, Next next, const FineStructureOptions& options,
                   const std::vector<int>& copyFrom, int allDim, std::vector<FinePeak>& peaks,
                   std::vector<std::uint32_t>& counts) {
    std::vector<int> signature(static_cast<std::size_t>(allDim));
    const std::size_t dim = copyFrom.size();
    while (next()) {
        const std::size_t n = peaks.size();
        if (n >= options.maxIsotopologues) return FineStatus::tooManyIsotopologues;
        if (n % kCheckEvery == 0 && n > 0) {
            if (options.cancel && options.cancel->load(std::memory_order_relaxed)) {
                return FineStatus::cancelled;
            }
            if (n % kProgressEvery == 0 && options.progress && !options.progress(n)) {
                return FineStatus::cancelled;
            }
        }
        peaks.push_back({generator.mass(), generator.prob(), 0, static_cast<std::uint32_t>(n)});
        if (dim > 0) {
            generator.get_conf_signature(signature.data());
            const std::size_t base = counts.size();
            counts.resize(base + dim);
            for (std::size_t c = 0; c < dim; ++c) {
                counts[base + c] = static_cast<std::uint32_t>(signature[copyFrom[c]]);
            }
        }
    }
    return FineStatus::ok;
}

}  // namespace

FineStructureResult fineStructure(const Composition& composition, const PseTabelle& pse,
                                  const FineStructureOptions& options) {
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
    }

    std::vector<int> isotopeNumbers, atomCounts;
    std::vector<const double*> masses, probabilities;
    for (const Element& e : elements) {
        isotopeNumbers.push_back(static_cast<int>(e.masses.size()));
        atomCounts.push_back(static_cast<int>(e.count));
        masses.push_back(e.masses.data());
        probabilities.push_back(e.probabilities.data());
    }

    FineStatus status = FineStatus::ok;
    try {
        IsoSpec::Iso iso(static_cast<int>(elements.size()), isotopeNumbers.data(),
                         atomCounts.data(), masses.data(), probabilities.data());
        if (byTotal) {
            IsoSpec::IsoLayeredGenerator generator(std::move(iso));
            double total = 0;
            bool layerDone = false;
            auto next = [&] {
                // Whole layers only: a layer holds the isotopologues between two probability
                // levels, so after the last layer the most probable ones can be chosen.
                while (true) {
                    if (!layerDone && generator.advanceToNextConfigurationWithinLayer()) {
                        total += generator.prob();
                        return true;
                    }
                    if (total >= options.totalProbability || !generator.nextLayer(-2.0)) {
                        layerDone = true;
                        return false;
                    }
                }
            };
            status =
                collect(generator, next, options, copyFrom, signaturePosition, s.peaks_, s.counts_);
        } else {
            IsoSpec::IsoThresholdGenerator generator(std::move(iso), options.relativeThreshold,
                                                     false);
            status = collect(
                generator, [&] { return generator.advanceToNextConfiguration(); }, options,
                copyFrom, signaturePosition, s.peaks_, s.counts_);
        }
    } catch (const std::bad_alloc&) {
        status = FineStatus::tooManyIsotopologues;
    }
    if (status == FineStatus::tooManyIsotopologues) {
        return refused(status, kFineTooManyIsotopologues);
    }
    if (status == FineStatus::cancelled) return refused(status, kFineCancelled);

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
    for (FinePeak& p : peaks) {
        p.mz = static_cast<double>(hiresMassToCharge(p.mz, z));
        p.relativeIntensity = 100 * p.probability / maxProbability;
    }
    sortByMz(peaks);
    s.charge_ = z;
    s.coveredProbability_ = covered;
    return result;
}

std::string FineStructure::isotopeText(std::size_t i) const {
    std::string text;
    const std::size_t dim = columns_.size();
    const std::uint32_t* row = counts_.data() + peaks_[i].configuration * dim;
    for (std::size_t c = 0; c < dim; ++c) {
        if (row[c] == 0) continue;
        if (!text.empty()) text += ' ';
        text += columns_[c].name;
        text += std::to_string(row[c]);
    }
    return text;
}

std::vector<IsotopeCount> FineStructure::isotopeCounts(std::size_t i) const {
    std::vector<IsotopeCount> result;
    const std::uint32_t* row = counts_.data() + peaks_[i].configuration * columns_.size();
    for (const ElementColumns& e : elements_) {
        IsotopeCount principal = e.principal;
        for (std::size_t c = e.firstColumn; c < e.firstColumn + e.columnCount; ++c) {
            principal.count -= row[c];
        }
        for (std::size_t k = 0; k <= e.columnCount; ++k) {
            if (k == e.principalPosition) result.push_back(principal);
            if (k < e.columnCount) {
                const std::size_t c = e.firstColumn + k;
                result.push_back({columns_[c].oz, columns_[c].massenzahl, row[c]});
            }
        }
    }
    return result;
}

}  // namespace molarix
