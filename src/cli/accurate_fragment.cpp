#include "cli/accurate_fragment.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "engine/core/file_io.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/ion.h"
#include "engine/generator/accurate_search.h"
#include "engine/generator/search_input.h"
#include "engine/hires/centroids.h"
#include "engine/hires/fine_structure.h"
#include "engine/hires/observed_peaks.h"
#include "engine/hires/pattern_match.h"

namespace molarix::cli {

namespace {

// The elements searched when neither a formula nor --element names any: CHNOPS as a
// high-resolution search of small molecules starts.
const SearchElement kDefaultElements[] = {{6, 0, 0, 100}, {1, 0, 0, 200}, {7, 0, 0, 10},
                                          {8, 0, 0, 20},  {15, 0, 0, 2},  {16, 0, 0, 3}};

// Observed peaks are scored against centroids at this resolving power, from the
// isotopologues down to this fraction of the most abundant one.
constexpr double kScoreResolvingPower = 100'000;
constexpr double kScoreThreshold = 1e-4;

// What every target of a call shares.
struct Job {
    std::vector<SearchElement> elements;
    Ion ion;
    MassTolerance tolerance{5, ToleranceUnit::ppm};
    SearchFilters filters;
    std::optional<std::vector<ObservedPeak>> observed;
    bool byScore = false;
};

// A refusal of the call: its status and message.
struct Refusal {
    int status;
    std::string message;
};

std::optional<Refusal> readObserved(const std::string& path, std::vector<ObservedPeak>& peaks) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Refusal{kDateifehler,
                       "--beobachtet: " + fileErrorMessage(errno) + ": " + gezeigt(path)};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return Refusal{kDateifehler,
                       "--beobachtet: " + fileErrorMessage(EIO) + ": " + gezeigt(path)};
    }
    ObservedPeakList list = readObservedPeaks(text);
    if (list.peaks.empty()) {
        return Refusal{kEingabefehler,
                       "Keine Peaks in der Datei für --beobachtet: " + gezeigt(path)};
    }
    peaks = std::move(list.peaks);
    return std::nullopt;
}

void setRange(std::vector<SearchElement>& elements, const SearchElement& e) {
    for (SearchElement& x : elements) {
        if (x.oz == e.oz && x.massenzahl == e.massenzahl) {
            x.von = e.von;
            x.bis = e.bis;
            return;
        }
    }
    elements.push_back(e);
}

std::optional<Refusal> prepare(Context& ctx, const AccurateOptions& o, Job& job) {
    std::string meldung;
    const Abbreviations abbreviations = Abbreviations::defaults(ctx.pse);
    if (o.toleranz) {
        const std::optional<MassTolerance> t =
            parseMassTolerance(*o.toleranz, "--toleranz", meldung);
        if (!t) return Refusal{kAufruffehler, meldung + ": " + gezeigt(*o.toleranz)};
        job.tolerance = *t;
    }
    if (o.ion) {
        const IonParse p = parseIon(*o.ion, ctx.pse, abbreviations);
        if (!p.ok) {
            return Refusal{kEingabefehler, "Ungültiges Ion für --ion an Stelle " +
                                               std::to_string(p.error.position) + ": " +
                                               p.error.message + ": " + gezeigt(*o.ion)};
        }
        job.ion = p.ion;
    } else {
        job.ion.text = "M";
    }

    // The elements: the formula's in order with the --bereich ranges (0-5 without one), then
    // each --element, which sets the range of an element already named.
    if (o.formel) {
        const ExtendedParse p =
            parseExtendedFormula(utf8ToLatin1(*o.formel), ctx.pse, abbreviations);
        if (!p.ok) {
            return Refusal{kEingabefehler, "Formelfehler an Stelle " +
                                               std::to_string(p.error.position) + ": " +
                                               p.error.message + ": " + gezeigt(*o.formel)};
        }
        if (p.composition.charge != 0) {
            return Refusal{kEingabefehler,
                           "Die Formel nennt nur die Elemente; die Ladung gehört zu --ion: " +
                               gezeigt(*o.formel)};
        }
        for (const CompositionEntry& e : p.composition.entries) {
            setRange(job.elements, {e.oz, e.massenzahl, 0, 5});
        }
        if (o.bereiche.size() > job.elements.size()) {
            return Refusal{kAufruffehler,
                           "Mehr Bereiche als Elemente: " + std::to_string(o.bereiche.size()) +
                               " für " + std::to_string(job.elements.size())};
        }
        for (std::size_t i = 0; i < o.bereiche.size(); ++i) {
            const auto range = parseCountRange(o.bereiche[i], "--bereich", meldung);
            if (!range) return Refusal{kAufruffehler, meldung + ": " + gezeigt(o.bereiche[i])};
            job.elements[i].von = range->first;
            job.elements[i].bis = range->second;
        }
    } else if (!o.bereiche.empty()) {
        return Refusal{kAufruffehler,
                       "--bereich gilt den Elementen einer Formel; ohne Formel "
                       "--element SYMBOL=VON-BIS"};
    }
    for (const std::string& text : o.elemente) {
        const std::optional<SearchElement> e =
            parseSearchElement(text, ctx.pse, "--element", meldung);
        if (!e) return Refusal{kAufruffehler, meldung + ": " + gezeigt(text)};
        setRange(job.elements, *e);
    }
    if (job.elements.empty())
        job.elements.assign(std::begin(kDefaultElements), std::end(kDefaultElements));
    if (job.elements.size() > static_cast<std::size_t>(kMaxSearchElements)) {
        return Refusal{kAufruffehler, "Die Suche kombiniert höchstens " +
                                          std::to_string(kMaxSearchElements) + " Elemente"};
    }

    if (o.rdbe) {
        const auto range = parseRdbeRange(*o.rdbe, "--rdbe", meldung);
        if (!range) return Refusal{kAufruffehler, meldung + ": " + gezeigt(*o.rdbe)};
        job.filters.rdbe = range;
    }
    if (o.ganzzahlig && o.halbzahlig) {
        return Refusal{kAufruffehler,
                       "--rdbe-ganzzahlig und --rdbe-halbzahlig schließen einander aus"};
    }
    if (o.ganzzahlig) job.filters.parity = RdbeParity::integer;
    if (o.halbzahlig) job.filters.parity = RdbeParity::halfInteger;
    job.filters.nitrogenRule = o.stickstoffregel;
    job.filters.elementRatios = o.regeln;
    job.filters.lewisSenior = o.regeln;

    if (o.sortierung) {
        if (*o.sortierung == "score") {
            job.byScore = true;
        } else if (*o.sortierung != "ppm") {
            return Refusal{kAufruffehler,
                           "--sortierung ppm oder score, nicht: " + gezeigt(*o.sortierung)};
        }
    }
    if (job.byScore && !o.beobachtet) {
        return Refusal{kAufruffehler, "--sortierung score braucht --beobachtet DATEI"};
    }
    if (o.beobachtet) {
        std::vector<ObservedPeak> peaks;
        if (auto r = readObserved(*o.beobachtet, peaks)) return r;
        job.observed = std::move(peaks);
    }
    return std::nullopt;
}

// One hit as it is printed.
struct Row {
    std::vector<std::int32_t> counts;
    std::string formel, ionformel;
    long double mz = 0, neutral = 0, abweichung = 0;
    double ppm = 0, mda = 0;
    std::optional<long double> rdbe;
    std::optional<double> score;  // with observed peaks; none when the pattern failed
};

// The isotope-pattern score of an ion against the observed peaks (pattern_match.h).
std::optional<double> scoreOf(const Composition& ion, const PseTabelle& pse,
                              const std::vector<ObservedPeak>& observed, double tolerancePpm) {
    FineStructureOptions fo;
    fo.relativeThreshold = kScoreThreshold;
    const FineStructureResult fine = fineStructure(ion, pse, fo);
    if (fine.status != FineStatus::ok) return std::nullopt;
    Resolution r;
    r.resolvingPower = kScoreResolvingPower;
    const std::vector<Centroid> c = centroids(fine.structure.peaks(), r);
    MatchOptions mo;
    mo.tolerancePpm = tolerancePpm;
    return matchPeaks(c, observed, mo).score;
}

std::vector<Row> rowsOf(const AccurateHits& hits, const Job& job, const PseTabelle& pse,
                        long double target) {
    std::vector<Row> rows;
    rows.reserve(hits.size());
    const double tolPpm = job.tolerance.unit == ToleranceUnit::ppm
                              ? static_cast<double>(job.tolerance.value)
                              : static_cast<double>(job.tolerance.value / 1000 / target * 1e6L);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const AccurateHit h = hits.hit(i);
        Row r;
        r.counts.assign(hits.counts(i), hits.counts(i) + hits.elements().size());
        const Composition m = hits.molecule(i);
        const Composition ion = hits.ion(i);
        r.formel = latin1ToUtf8(hillFormula(m, pse));
        r.ionformel = latin1ToUtf8(hillFormula(ion, pse));
        r.mz = h.mz;
        r.neutral = h.neutralMass;
        r.abweichung = h.mz - target;
        r.ppm = h.deltaPpm;
        r.mda = h.deltaMda;
        r.rdbe = h.rdbe;
        if (job.observed && tolPpm > 0) r.score = scoreOf(ion, pse, *job.observed, tolPpm);
        rows.push_back(std::move(r));
    }
    // By |Δ ppm|, or by falling score (a hit without a score last), ties by |Δ ppm|.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        if (job.byScore) {
            const double sa = a.score.value_or(-1), sb = b.score.value_or(-1);
            if (sa != sb) return sa > sb;
        }
        return std::fabs(a.ppm) < std::fabs(b.ppm);
    });
    return rows;
}

nlohmann::json rowJson(const Row& r, bool withScore) {
    nlohmann::json j = {
        {"abweichung", static_cast<double>(r.abweichung)},
        {"abweichung_mda", r.mda},
        {"abweichung_ppm", r.ppm},
        {"anzahlen", r.counts},
        {"formel", r.formel},
        {"ionformel", r.ionformel},
        {"masse", static_cast<double>(r.mz)},
        {"neutralmasse", static_cast<double>(r.neutral)},
        {"rdbe", r.rdbe ? nlohmann::json(static_cast<double>(*r.rdbe)) : nlohmann::json(nullptr)},
    };
    if (withScore) j["score"] = r.score ? nlohmann::json(*r.score) : nlohmann::json(nullptr);
    return j;
}

std::string rdbeText(const std::optional<long double>& r) {
    return r ? formatFixed(*r, 0, 1) : std::string("-");
}

// The hits of one target as a table: a heading and one aligned line per hit.
void textTable(std::string& o, const std::vector<Row>& rows, bool withScore) {
    std::size_t wf = std::strlen("Formel"), wi = std::strlen("Ion");
    for (const Row& r : rows) {
        wf = std::max(wf, r.formel.size());
        wi = std::max(wi, r.ionformel.size());
    }
    auto pad = [](std::string s, std::size_t w) {
        s.resize(std::max(s.size(), w), ' ');
        return s;
    };
    // "Δ" is two bytes and one character: the headings are padded by hand.
    std::string head =
        pad("Formel", wf) + "  " + pad("Ion", wi) + "            m/z     Δ ppm     Δ mDa   RDBE";
    if (withScore) head += "  Score";
    o += head + '\n';
    for (const Row& r : rows) {
        std::string line = pad(r.formel, wf) + "  " + pad(r.ionformel, wi) + "  " +
                           formatFixed(r.mz, 13, 6) + "  " + formatFixed(r.ppm, 8, 3) + "  " +
                           formatFixed(r.mda, 8, 4) + "  ";
        const std::string rdbe = rdbeText(r.rdbe);
        line += std::string(rdbe.size() < 5 ? 5 - rdbe.size() : 0, ' ') + rdbe;
        if (withScore)
            line += "  " + (r.score ? formatFixed(*r.score, 5, 1) : std::string("    -"));
        o += line + '\n';
    }
}

std::optional<AccurateHits> search(const Job& job, long double target, const PseTabelle& pse) {
    AccurateQuery q;
    q.elements = job.elements;
    q.mz = target;
    q.ion = job.ion;
    q.tolerance = job.tolerance;
    q.filters = job.filters;
    return accurateSearch(q, pse);
}

nlohmann::json elementNames(const Job& job, const PseTabelle& pse) {
    nlohmann::json names = nlohmann::json::array();
    for (const SearchElement& e : job.elements) {
        names.push_back(latin1ToUtf8(entryName({e.oz, e.massenzahl, 1}, pse)));
    }
    return names;
}

int single(Context& ctx, const Job& job, long double target) {
    std::optional<AccurateHits> hits;
    try {
        hits = search(job, target, ctx.pse);
    } catch (const RunError& e) {
        return fehler(ctx, kEingabefehler, e.what());
    }
    const std::vector<Row> rows = rowsOf(*hits, job, ctx.pse, target);
    Ausgabe out(*ctx.out);
    if (ctx.json) {
        nlohmann::json treffer = nlohmann::json::array();
        for (const Row& r : rows) treffer.push_back(rowJson(r, job.observed.has_value()));
        nlohmann::json j = {{"elemente", elementNames(job, ctx.pse)},
                            {"ion", job.ion.text},
                            {"masse", static_cast<double>(target)},
                            {"treffer", std::move(treffer)}};
        out.text() += j.dump(2) + '\n';
    } else {
        textTable(out.text(), rows, job.observed.has_value());
    }
    return kOk;
}

int batch(Context& ctx, const Job& job) {
    const bool withScore = job.observed.has_value();
    std::string kopf = "zeile\tmz\tformel\tion\tmasse\tppm\tmda\trdbe\t";
    kopf += withScore ? "score\tfehler\n" : "fehler\n";
    auto jeZeile = [&](Ausgabe& out, const BatchLine& zeile) {
        std::string meldung;
        const std::optional<long double> target =
            zeile.gekuerzt ? std::nullopt : positiveZahl("m/z", zeile.text, meldung);
        std::optional<AccurateHits> hits;
        if (target) {
            try {
                hits = search(job, *target, ctx.pse);
            } catch (const RunError& e) {
                meldung = e.what();
            }
        }
        if (!hits) {
            if (zeile.gekuerzt) meldung = "Zeile zu lang";
            fehlerzeile(ctx, out, zeile, {meldung, meldung}, withScore ? 7 : 6);
            return false;
        }
        const std::vector<Row> rows = rowsOf(*hits, job, ctx.pse, *target);
        std::string& o = out.text();
        if (ctx.json) {
            nlohmann::json treffer = nlohmann::json::array();
            for (const Row& r : rows) treffer.push_back(rowJson(r, withScore));
            o += nlohmann::json{{"zeile", zeile.nummer},
                                {"masse", static_cast<double>(*target)},
                                {"treffer", std::move(treffer)}}
                     .dump();
            o += '\n';
            return true;
        }
        for (const Row& r : rows) {
            appendInt(o, zeile.nummer);
            o += '\t';
            o += shownAsUtf8(zeile.text);
            o += '\t' + r.formel + '\t' + r.ionformel + '\t';
            appendFixed(o, r.mz, 0, 6);
            o += '\t';
            appendFixed(o, r.ppm, 0, 3);
            o += '\t';
            appendFixed(o, r.mda, 0, 4);
            o += '\t' + rdbeText(r.rdbe) + '\t';
            if (withScore) {
                if (r.score) appendFixed(o, *r.score, 0, 1);
                o += '\t';
            }
            o += '\n';
        }
        return true;
    };
    return stapel(ctx, kopf.c_str(), jeZeile);
}

}  // namespace

int accurateFragment(Context& ctx, const AccurateOptions& o) {
    std::string meldung;
    std::optional<long double> target;
    if (o.masse != "-") {
        target = positiveZahl("--masse", o.masse, meldung);
        if (!target) return fehler(ctx, kAufruffehler, meldung);
    }
    Job job;
    if (const std::optional<Refusal> r = prepare(ctx, o, job))
        return fehler(ctx, r->status, r->message);
    return target ? single(ctx, job, *target) : batch(ctx, job);
}

}  // namespace molarix::cli
