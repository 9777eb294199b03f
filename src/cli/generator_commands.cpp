#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/accurate_fragment.h"
#include "cli/arguments.h"
#include "cli/cli.h"
#include "cli/json_number.h"
#include "cli/output_buffer.h"
#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/formula_scanner.h"
#include "engine/generator/candidate_search.h"

namespace molarix::cli {

namespace {

struct Options {
    std::string formel;
    std::optional<std::string> masse;
    std::string toleranz = "0.5";
    bool toleranzGegeben = false;
    std::vector<std::string> bereiche;
    bool monoisotopisch = false;
    bool haveFormula = false;
    // The options of the accurate-mass search (accurate_fragment.h).
    AccurateOptions genau;
    bool genauGefragt = false;
};

bool endsWithMda(const std::string& t) {
    std::string s = t;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    if (s.size() < 3) return false;
    std::string unit = s.substr(s.size() - 3);
    for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return unit == "mda";
}

bool parseOptions(const Args& args, Options& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        AccurateOptions& g = o.genau;
        if (a == "--masse" && hasValue) {
            o.masse = args[++i];
        } else if (a == "--toleranz" && hasValue) {
            o.toleranz = args[++i];
            o.toleranzGegeben = true;
        } else if (a == "--bereich" && hasValue) {
            o.bereiche.push_back(args[++i]);
        } else if (a == "--monoisotopisch") {
            o.monoisotopisch = true;
        } else if (a == "--ion" && hasValue) {
            g.ion = args[++i];
            o.genauGefragt = true;
        } else if (a == "--element" && hasValue) {
            g.elemente.push_back(args[++i]);
            o.genauGefragt = true;
        } else if (a == "--rdbe" && hasValue) {
            g.rdbe = args[++i];
            o.genauGefragt = true;
        } else if (a == "--rdbe-ganzzahlig") {
            g.ganzzahlig = o.genauGefragt = true;
        } else if (a == "--rdbe-halbzahlig") {
            g.halbzahlig = o.genauGefragt = true;
        } else if (a == "--stickstoffregel") {
            g.stickstoffregel = o.genauGefragt = true;
        } else if (a == "--regeln") {
            g.regeln = o.genauGefragt = true;
        } else if (a == "--beobachtet" && hasValue) {
            g.beobachtet = args[++i];
            o.genauGefragt = true;
        } else if (a == "--sortierung" && hasValue) {
            g.sortierung = args[++i];
            o.genauGefragt = true;
        } else if (!o.haveFormula && a.rfind("--", 0) != 0) {
            o.formel = a;
            o.haveFormula = true;
        } else {
            return false;
        }
    }
    // A tolerance in mDa and a batch of targets are the accurate search's alone.
    if ((o.toleranzGegeben && endsWithMda(o.toleranz)) || (o.masse && *o.masse == "-")) {
        o.genauGefragt = true;
    }
    if (o.genauGefragt) return o.masse.has_value();
    return o.haveFormula && o.masse.has_value();
}

// A whole number of a range: digits with an optional leading '-', at most 9 digits (more
// lie outside 0..200 anyway). Reads from text[pos] and moves pos past it.
std::optional<std::int64_t> rangeNumber(std::string_view text, std::size_t& pos) {
    const bool negative = pos < text.size() && text[pos] == '-';
    if (negative) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    if (pos == start) return std::nullopt;
    const std::size_t significant = std::min(text.find_first_not_of('0', start), pos - 1);
    const std::int64_t n =
        pos - significant > 9 ? 1'000'000'000 : readInteger(text.substr(start, pos - start));
    return negative ? -n : n;
}

// "VON-BIS" of a --bereich, each 0 to 200, VON not above BIS; read in one pass, so that an
// argument of any length costs no more than its characters.
std::optional<std::pair<std::int32_t, std::int32_t>> parseRange(const std::string& text,
                                                                std::string& meldung) {
    std::size_t pos = 0;
    const std::optional<std::int64_t> von = rangeNumber(text, pos);
    std::optional<std::int64_t> bis;
    if (von && pos < text.size() && text[pos] == '-') {
        ++pos;
        bis = rangeNumber(text, pos);
    }
    if (!von || !bis || pos != text.size()) {
        meldung = "Ungültiger Bereich: " + gezeigt(text) + " (VON-BIS)";
        return std::nullopt;
    }
    if (*von < 0 || *bis < 0 || *von > kMaxFragmentCount || *bis > kMaxFragmentCount) {
        meldung =
            "Bereich außerhalb 0 bis " + std::to_string(kMaxFragmentCount) + ": " + gezeigt(text);
        return std::nullopt;
    }
    if (*bis < *von) {
        meldung = "Leerer Bereich, BIS kleiner als VON: " + gezeigt(text);
        return std::nullopt;
    }
    return std::pair{static_cast<std::int32_t>(*von), static_cast<std::int32_t>(*bis)};
}

// The tolerance: in u, or with "ppm" at the end in millionths of the target mass.
std::optional<long double> parseTolerance(const std::string& text, long double masse,
                                          std::string& meldung) {
    constexpr std::string_view kPpm = "ppm";
    if (text.size() >= kPpm.size() &&
        text.compare(text.size() - kPpm.size(), kPpm.size(), kPpm) == 0) {
        std::string number = text.substr(0, text.size() - kPpm.size());
        while (!number.empty() && number.back() == ' ') number.pop_back();
        const std::optional<long double> ppm = positiveZahl("--toleranz", number, meldung);
        if (!ppm) return std::nullopt;
        const long double t = masse * *ppm / 1e6L;
        if (!(t >= Real48::kMinPositive) || !(t <= Real48::kMax)) {
            meldung = "--toleranz außerhalb des Zahlenbereichs: " + gezeigt(text);
            return std::nullopt;
        }
        return t;
    }
    return positiveZahl("--toleranz", text, meldung);
}

// The hit lines of the Fragment page, or the JSON objects of the hits, formatted straight
// into the output buffer as the search hands the hits over: nothing is kept per hit.
class Trefferdruck {
  public:
    // resultNotes: what the formula lacks, put before the hits in the JSON object.
    Trefferdruck(Context& ctx, const GeneratorState& g, const FormulaState& f, int slotCount,
                 const ResultNotes& resultNotes)
        : ctx_(ctx), out_(*ctx.out), g_(g), slotCount_(slotCount) {
        for (int s = 1; s <= slotCount; ++s) {
            const std::string symbol = symbolText(f.formelteile[s].symbol.str());
            symbole_[static_cast<std::size_t>(s)] = symbol;
            // A string's JSON escapes are those of its characters: each symbol is escaped
            // once, and a formula is the escaped symbols with blanks and digits between.
            const std::string quoted = nlohmann::json(symbol).dump();
            jsonSymbole_[static_cast<std::size_t>(s)] = quoted.substr(1, quoted.size() - 2);
        }
        if (ctx_.json) {
            nlohmann::json kopf = nlohmann::json::object();
            befundJson(kopf, resultNotes, false);
            if (kopf.empty()) {
                out_.text() += "{\n  \"treffer\": [";
            } else {
                // The keys in the library's order, "treffer" after them.
                std::string text = kopf.dump(2);
                text.erase(text.size() - 2);  // "\n}"
                out_.text() += text + ",\n  \"treffer\": [";
            }
        }
    }

    void treffer(const std::uint8_t* anzahlen) {
        const long double m = masse(anzahlen);
        const long double abweichung = gerundeteAbweichung(m);
        // One line is formatted in place and appended at once; a number beyond everyday
        // size takes the long way.
        char line[kLineRoom];
        char* p = ctx_.json ? jsonZeile(line, anzahlen, m, abweichung)
                            : textZeile(line, anzahlen, m, abweichung);
        if (p) {
            out_.text().append(line, p);
        } else {
            langsameZeile(anzahlen, m, abweichung);
        }
        ++count_;
        out_.weiter();
    }

    void ende() {
        if (ctx_.json) out_.text() += count_ ? "\n  ]\n}\n" : "]\n}\n";
        out_.flush();
    }

    // A search that fails half-way has printed hits already: the JSON object is closed
    // with the error beside them, so that the output stays one object.
    void abbruch(const std::string& message) {
        if (ctx_.json) {
            out_.text() += count_ ? "\n  ],\n  \"fehler\": " : "],\n  \"fehler\": ";
            out_.text() += nlohmann::json(message).dump() + "\n}\n";
        }
        out_.flush();
    }

  private:
    // treffermasse of the counts: slot by slot, each sum rounded to Real48. Hits come in
    // list order, so consecutive hits mostly share their first slots; the sums of the
    // slots the last hit shared are taken over instead of being added again.
    long double masse(const std::uint8_t* anzahlen) {
        int s = 0;
        while (s < gueltig_ && anzahlen[s] == letzte_[static_cast<std::size_t>(s)]) ++s;
        long double m = s > 0 ? summen_[static_cast<std::size_t>(s - 1)] : 0.0L;
        for (; s < slotCount_; ++s) {
            m = roundToReal48(g_.vielfache[s + 1][anzahlen[s]] + m);
            summen_[static_cast<std::size_t>(s)] = m;
            letzte_[static_cast<std::size_t>(s)] = anzahlen[s];
        }
        gueltig_ = slotCount_;
        return m;
    }

    // hitDeviationText's value, m - zielmasse rounded to Real48. The store rounds the
    // magnitude (halves away from zero), so the quick rounding of the positive magnitude
    // with the sign put back gives the same; an underflow gives 0 without sign.
    long double gerundeteAbweichung(long double m) const {
        const long double d = m - static_cast<long double>(g_.zielmasse);
        const long double betrag = roundToReal48(std::fabs(d));
        if (betrag == 0.0L) return 0.0L;
        return d < 0 ? -betrag : betrag;
    }

    // The room for one line: 15 slots of at most a 12-character escaped symbol and 3 digits,
    // and the numbers.
    static constexpr std::size_t kLineRoom = 1024;

    // '  180.156 :  0.00 :  C6  H12 O6' as the hit list shows a hit, trailing blanks cut.
    char* textZeile(char* p, const std::uint8_t* anzahlen, long double m, long double d) const {
        p = writeFixed(p, m, 9, 3);
        if (!p) return nullptr;
        p = append(p, " : ");
        p = writeFixed(p, d, 5, 2);
        if (!p) return nullptr;
        p = append(p, " : ");
        p = formel(p, anzahlen, symbole_);
        while (p[-1] == ' ') --p;
        *p++ = '\n';
        return p;
    }

    // The hit as the JSON library writes the object (keys sorted, no blanks).
    char* jsonZeile(char* p, const std::uint8_t* anzahlen, long double m, long double d) const {
        p = append(p, count_ ? ",\n    {\"abweichung\":" : "\n    {\"abweichung\":");
        p = writeJsonNumber(p, static_cast<double>(d));
        p = append(p, ",\"anzahlen\":[");
        for (int s = 1; s <= slotCount_; ++s) {
            if (s > 1) *p++ = ',';
            p = writeInt(p, anzahlen[s - 1]);
        }
        p = append(p, "],\"formel\":\"");
        p = formel(p, anzahlen, jsonSymbole_);
        p = append(p, "\",\"masse\":");
        p = writeJsonNumber(p, static_cast<double>(m));
        *p++ = '}';
        return p;
    }

    // The same line through the strings of the hit list.
    void langsameZeile(const std::uint8_t* anzahlen, long double m, long double d) {
        std::string& o = out_.text();
        char buf[kLineRoom];
        if (ctx_.json) {
            o.append(buf, jsonZeile(buf, anzahlen, m, d));
            return;
        }
        const std::size_t start = o.size();
        o += formatFixed(m, 9, 3) + " : " + formatFixed(d, 5, 2) + " : ";
        o.append(buf, formel(buf, anzahlen, symbole_));
        while (o.size() > start && o.back() == ' ') o.pop_back();
        o += '\n';
    }

    static char* append(char* p, std::string_view text) {
        std::memcpy(p, text.data(), text.size());
        return p + text.size();
    }

    // formelaufbereiten's text: ' C6  H12 O6 ' for counts 6, 12, 6.
    char* formel(char* p, const std::uint8_t* anzahlen,
                 const std::array<std::string, kFragmentSlots + 1>& symbole) const {
        for (int s = 1; s <= slotCount_; ++s) {
            const int c = anzahlen[s - 1];
            if (c <= 0) continue;
            *p++ = ' ';
            p = append(p, symbole[static_cast<std::size_t>(s)]);
            p = writeInt(p, c);
            if (c < 10) *p++ = ' ';
        }
        return p;
    }

    Context& ctx_;
    Ausgabe out_;
    const GeneratorState& g_;
    int slotCount_;
    std::size_t count_ = 0;
    int gueltig_ = 0;  // leading slots of letzte_ whose sums stand in summen_
    std::array<std::uint8_t, kFragmentSlots> letzte_{};
    std::array<long double, kFragmentSlots> summen_{};
    std::array<std::string, kFragmentSlots + 1> symbole_;
    std::array<std::string, kFragmentSlots + 1> jsonSymbole_;
};

}  // namespace

int fragmentCommand(Context& ctx, const Args& args) {
    Options o;
    if (!parseOptions(args, o)) return aufruffehler(ctx, "fragment");
    if (o.genauGefragt) {
        AccurateOptions& g = o.genau;
        if (o.haveFormula) g.formel = o.formel;
        g.masse = *o.masse;
        if (o.toleranzGegeben) g.toleranz = o.toleranz;
        g.bereiche = o.bereiche;
        return accurateFragment(ctx, g);
    }
    std::string meldung;
    const std::optional<long double> masse = positiveZahl("--masse", *o.masse, meldung);
    if (!masse) return fehler(ctx, kAufruffehler, meldung);
    const std::optional<long double> toleranz = parseTolerance(o.toleranz, *masse, meldung);
    if (!toleranz) return fehler(ctx, kAufruffehler, meldung);

    // The Fragment page's calculation: formula, check, scan, slots; then the ranges as the
    // grid holds them, every row without an element emptied; then the search.
    auto r = std::make_unique<Formelrechnung>();
    if (auto p = rechnen(ctx, o.formel, Musterwahl::keines, *r)) {
        return fehler(ctx, kEingabefehler, p->meldung);
    }
    const FormulaState& f = r->formel;
    if (fragmentEntryCount(f) > kFragmentSlots)
        return fehler(ctx, kEingabefehler, kTooManyElements);
    int rows = 0;  // the elements the ranges grid lists
    while (rows < kFragmentSlots && f.formelteile[rows + 1].anzahl > 0) ++rows;
    // The search stops before an entry of count 0, so it could not complete any formula.
    if (rows < fragmentEntryCount(f)) {
        return fehler(ctx, kEingabefehler,
                      "Element mit der Anzahl 0 in der Formel (" +
                          symbolText(f.formelteile[rows + 1].symbol.str()) +
                          "): der Generator bildet dann keine vollständige Formel");
    }
    if (o.bereiche.size() > static_cast<std::size_t>(rows)) {
        return fehler(ctx, kAufruffehler,
                      "Mehr Bereiche als Elemente: " + std::to_string(o.bereiche.size()) + " für " +
                          std::to_string(rows));
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> bereiche;
    for (const std::string& b : o.bereiche) {
        const auto range = parseRange(b, meldung);
        if (!range) return fehler(ctx, kAufruffehler, meldung);
        bereiche.push_back(*range);
    }
    std::vector<std::string> fehlende;
    for (int s = 1; s <= rows; ++s) {
        const elementdaten& e = ctx.pse[f.formelteile[s].oz];
        if (o.monoisotopisch ? hauptisotop(e) == nullptr : f.formelteile[s].oz == 0) {
            const std::string m = fehlendeDatenMeldung(f.formelteile[s].symbol.str());
            // Without its isotope mass an element cannot take part in a monoisotopic search;
            // with the atomic mass of record 0 it is searched as the page does, and named.
            if (o.monoisotopisch) return fehler(ctx, kEingabefehler, m);
            fehlende.push_back(f.formelteile[s].symbol.str());
        }
    }
    // The search as the page runs it, and beside it what the formula lacks.
    const ResultNotes resultNotes = cli::resultNotes(f, std::move(fehlende));
    befundMelden(ctx, resultNotes);

    auto g = std::make_unique<GeneratorState>();
    fragmentvorbereiten(*g, f, ctx.pse,
                        o.monoisotopisch ? Slotmasse::hauptisotop : Slotmasse::atommasse);
    for (std::size_t i = 0; i < bereiche.size(); ++i) {
        fragmentelement& e = g->fragmentelemente[static_cast<int>(i) + 1];
        e.von = bereiche[i].first;
        e.bis = bereiche[i].second;
    }
    for (int i = rows + 1; i <= kFragmentSlots; ++i) g->fragmentelemente[i] = fragmentelement{};
    g->zielmasse = *masse;
    g->toleranz = *toleranz;
    vielfacheberechnen(*g, f);

    Trefferdruck druck(ctx, *g, f, candidateSlots(f), resultNotes);
    try {
        kandidatensucheMitAusgabe(
            *g, f, [&druck](const std::uint8_t* anzahlen, int) { druck.treffer(anzahlen); });
    } catch (const RunError& e) {
        druck.abbruch(e.what());
        *ctx.err << e.what() << '\n';
        return kEingabefehler;
    }
    druck.ende();
    return resultNotes.vollstaendig() ? kOk : kEingabefehler;
}

}  // namespace molarix::cli
