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
#include "cli/json_number.h"
#include "engine/core/file_io.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/ion.h"
#include "engine/generator/accurate_search.h"
#include "engine/generator/search_input.h"
#include "engine/hires/observed_peaks.h"
#include "engine/hires/pattern_score.h"

namespace molarix::cli {

namespace {

// The elements searched when neither a formula nor --element names any: CHNOPS as a
// high-resolution search of small molecules starts.
const SearchElement kDefaultElements[] = {{6, 0, 0, 100}, {1, 0, 0, 200}, {7, 0, 0, 10},
                                          {8, 0, 0, 20},  {15, 0, 0, 2},  {16, 0, 0, 3}};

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
    std::size_t hit = 0;  // its index among the hits
    std::string formel, ionformel;
    long double mz = 0;
    double ppm = 0, mda = 0;
    std::optional<long double> rdbe;
    std::optional<double> score;  // with observed peaks; none when the pattern failed
};

// A string as the JSON library writes it: '"' and '\\' escaped, control characters as
// \uXXXX (the short forms for the usual ones), everything else as it is (valid UTF-8).
void appendJsonString(std::string& o, std::string_view s) {
    o += '"';
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c < 0x20) {
            o += nlohmann::json(std::string(1, ch)).dump().substr(1, std::string::npos);
            o.pop_back();
        } else {
            o += ch;
        }
    }
    o += '"';
}

// Latin-1 as UTF-8; a text of ASCII alone as it is.
std::string asUtf8(std::string latin1) {
    for (const char c : latin1) {
        if (static_cast<unsigned char>(c) >= 0x80) return latin1ToUtf8(latin1);
    }
    return latin1;
}

std::vector<Row> rowsOf(const AccurateHits& hits, const Job& job, const PseTabelle& pse,
                        long double target) {
    std::vector<Row> rows(hits.size());
    const HitFormulas formulas(hits, pse);
    const double tolPpm = job.tolerance.unit == ToleranceUnit::ppm
                              ? static_cast<double>(job.tolerance.value)
                              : static_cast<double>(job.tolerance.value / 1000 / target * 1e6L);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        Row& r = rows[i];
        r.hit = i;
        formulas.molecule(i, r.formel);
        formulas.ion(i, r.ionformel);
        r.formel = asUtf8(std::move(r.formel));
        r.ionformel = asUtf8(std::move(r.ionformel));
        r.mz = hits.mz(i);
        r.ppm = static_cast<double>((r.mz - target) / target * 1e6L);
        r.mda = static_cast<double>((r.mz - target) * 1000.0L);
        r.rdbe = hits.rdbe(i);
        if (job.observed && tolPpm > 0) {
            PatternScoreOptions options;
            options.tolerancePpm = tolPpm;
            r.score = patternScore(hits.ion(i), pse, *job.observed, options);
        }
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

void appendJsonNumber(std::string& o, double x) {
    char buf[64];
    o.append(buf, writeJsonNumber(buf, x));
}

// A hit as the JSON library writes the object (keys sorted, no blanks), one per line.
void appendRowJson(std::string& o, const Row& r, const AccurateHits& hits, long double target,
                   bool withScore) {
    o += "{\"abweichung\":";
    appendJsonNumber(o, static_cast<double>(r.mz - target));
    o += ",\"abweichung_mda\":";
    appendJsonNumber(o, r.mda);
    o += ",\"abweichung_ppm\":";
    appendJsonNumber(o, r.ppm);
    o += ",\"anzahlen\":[";
    const std::int32_t* n = hits.counts(r.hit);
    for (std::size_t e = 0; e < hits.elements().size(); ++e) {
        if (e) o += ',';
        appendInt(o, n[e]);
    }
    o += "],\"formel\":";
    appendJsonString(o, r.formel);
    o += ",\"ionformel\":";
    appendJsonString(o, r.ionformel);
    o += ",\"masse\":";
    appendJsonNumber(o, static_cast<double>(r.mz));
    o += ",\"neutralmasse\":";
    appendJsonNumber(o, static_cast<double>(hits.neutralMass(r.hit)));
    o += ",\"rdbe\":";
    if (r.rdbe) {
        appendJsonNumber(o, static_cast<double>(*r.rdbe));
    } else {
        o += "null";
    }
    if (withScore) {
        o += ",\"score\":";
        if (r.score) {
            appendJsonNumber(o, *r.score);
        } else {
            o += "null";
        }
    }
    o += '}';
}

// The hits of one target as the "treffer" array: one object per line (lines), or all on
// one line for a record of a batch.
void appendRowsJson(std::string& o, const std::vector<Row>& rows, const AccurateHits& hits,
                    long double target, bool withScore, bool lines) {
    o += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) o += ',';
        if (lines) o += "\n    ";
        appendRowJson(o, rows[i], hits, target, withScore);
    }
    if (lines && !rows.empty()) o += "\n  ";
    o += ']';
}

std::string rdbeText(const std::optional<long double>& r) {
    return r ? formatFixed(*r, 0, 1) : std::string("-");
}

void appendPadded(std::string& o, const std::string& s, std::size_t w) {
    o += s;
    if (s.size() < w) o.append(w - s.size(), ' ');
}

// The hits of one target as a table: a heading and one aligned line per hit.
void textTable(Ausgabe& out, const std::vector<Row>& rows, bool withScore) {
    std::size_t wf = std::strlen("Formel"), wi = std::strlen("Ion");
    for (const Row& r : rows) {
        wf = std::max(wf, r.formel.size());
        wi = std::max(wi, r.ionformel.size());
    }
    std::string& o = out.text();
    appendPadded(o, "Formel", wf);
    o += "  ";
    appendPadded(o, "Ion", wi);
    // "Δ" is two bytes and one character: the headings are padded by hand.
    o += "            m/z     Δ ppm     Δ mDa   RDBE";
    o += withScore ? "  Score\n" : "\n";
    for (const Row& r : rows) {
        appendPadded(o, r.formel, wf);
        o += "  ";
        appendPadded(o, r.ionformel, wi);
        o += "  ";
        appendFixed(o, r.mz, 13, 6);
        o += "  ";
        appendFixed(o, r.ppm, 8, 3);
        o += "  ";
        appendFixed(o, r.mda, 8, 4);
        o += "  ";
        if (r.rdbe) {
            appendFixed(o, *r.rdbe, 5, 1);
        } else {
            o += "    -";
        }
        if (withScore) {
            o += "  ";
            if (r.score) {
                appendFixed(o, *r.score, 5, 1);
            } else {
                o += "    -";
            }
        }
        o += '\n';
        out.weiter();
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
        std::string& o = out.text();
        o += "{\n  \"elemente\": " + elementNames(job, ctx.pse).dump() +
             ",\n  \"ion\": " + nlohmann::json(job.ion.text).dump() + ",\n  \"masse\": ";
        appendJsonNumber(o, static_cast<double>(target));
        o += ",\n  \"treffer\": ";
        appendRowsJson(o, rows, *hits, target, job.observed.has_value(), true);
        o += "\n}\n";
    } else {
        textTable(out, rows, job.observed.has_value());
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
            o += "{\"masse\":";
            appendJsonNumber(o, static_cast<double>(*target));
            o += ",\"treffer\":";
            appendRowsJson(o, rows, *hits, *target, withScore, false);
            o += ",\"zeile\":";
            appendInt(o, zeile.nummer);
            o += "}\n";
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
