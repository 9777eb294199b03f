// "ansatz": the batch calculation of the reaction planner for scripts. The lines, yields
// and values go in as options; out comes the planner grid, or its substances as JSON.

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/reaction/batch_calculation.h"

namespace molarix::cli {

namespace {

// "POS=WERT" (or "N=WERT"): a whole number, '=', a number in the strict reading.
struct Assignment {
    std::string option;  // "--einwaage 2=1.5", for messages
    int index;
    long double value;
};
std::optional<Assignment> assignment(const std::string& name, const std::string& text) {
    const std::size_t eq = text.find('=');
    if (eq == std::string::npos) return std::nullopt;
    const auto index = readIntegerStrict(std::string_view(text).substr(0, eq));
    const auto value = readRealStrict(std::string_view(text).substr(eq + 1));
    if (!index || !value) return std::nullopt;
    return Assignment{name + ' ' + gezeigt(text), *index, *value};
}

struct Options {
    std::vector<std::string> zeilen;
    std::vector<Assignment> ausbeuten;
    std::vector<std::pair<bool, Assignment>> volumen;  // true: density, false: concentration
    std::optional<Assignment> einwaage;
    std::optional<Assignment> molmenge;
};

// The options in their order, or the message why they do not fit.
struct Parsed {
    std::optional<Options> options;
    std::string meldung;
    int status = kAufruffehler;
};

Parsed parse(const Args& args) {
    const std::string usage = std::string("Aufruf: molarix-cli ") + findCommand("ansatz")->usage;
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (i + 1 >= args.size())
            return {std::nullopt, "Fehlender Wert nach " + gezeigt(name) + '\n' + usage};
        const std::string& value = args[++i];
        if (name == "--zeile") {
            if (o.zeilen.size() == static_cast<std::size_t>(kReactionLines)) {
                return {std::nullopt,
                        "Höchstens " + std::to_string(kReactionLines) + " Zeilen\n" + usage};
            }
            std::string zeile = utf8ToLatin1(value);
            // The planner's lines end at 70 characters; a longer one would be calculated cut.
            if (zeile.size() > kMaxLineLength) {
                return {std::nullopt, "Zeile länger als " + std::to_string(kMaxLineLength) +
                                          " Zeichen: " + gezeigt(value)};
            }
            o.zeilen.push_back(std::move(zeile));
            continue;
        }
        const bool known = name == "--ausbeute" || name == "--einwaage" || name == "--molmenge" ||
                           name == "--dichte" || name == "--konz";
        const std::optional<Assignment> a = known ? assignment(name, value) : std::nullopt;
        if (!a) {
            return {std::nullopt,
                    "Ungültige Angabe: " + gezeigt(name) + ' ' + gezeigt(value) + '\n' + usage};
        }
        // Every value goes into a stored field: beyond what a Real48 holds it is the
        // overflow error, named with its option.
        if (!(std::fabs(a->value) <= Real48::kMax)) {
            return {std::nullopt, a->option + ": " + msg::kFloatOverflow, kEingabefehler};
        }
        if (name == "--ausbeute") {
            // Line 1 holds the educts, which have no yield; lines beyond the fifth do not exist.
            if (a->index < 2 || a->index > kReactionLines) {
                return {std::nullopt, "Ausbeute nur für die Zeilen 2 bis " +
                                          std::to_string(kReactionLines) + ": " + a->option};
            }
            o.ausbeuten.push_back(*a);
        } else if (name == "--einwaage" || name == "--molmenge") {
            if (o.einwaage || o.molmenge) {
                return {std::nullopt, "Nur eine Angabe von --einwaage oder --molmenge\n" + usage};
            }
            (name == "--einwaage" ? o.einwaage : o.molmenge) = *a;
        } else {
            o.volumen.emplace_back(name == "--dichte", *a);
        }
    }
    if (o.zeilen.empty()) return {std::nullopt, usage};
    for (const Assignment& a : o.ausbeuten) {
        if (a.index > static_cast<int>(o.zeilen.size())) {
            return {std::nullopt, "Keine Zeile " + std::to_string(a.index) + " für " + a.option +
                                      " (gegeben: " + std::to_string(o.zeilen.size()) + ")"};
        }
    }
    return {std::move(o), {}};
}

// The substance a position names. Outside the table the planner's range error; inside it,
// a position without a substance would be ignored, so it is refused as well.
substanz& at(ReactionState& r, const Assignment& a) {
    if (!Ansatz::contains(a.index)) throw RunError(a.option + ": " + msg::kRangeError);
    const int n = substanzzahl(r.ansatz);
    if (a.index > n) {
        throw RunError(a.option + ": keine Substanz an Position " + std::to_string(a.index) +
                       " (der Ansatz hat " + std::to_string(n) + ")");
    }
    return r.ansatz[a.index];
}

// The volume as the planner grid shows it: from the concentration when one is set, else
// from the density, else none.
std::optional<long double> volumen(const substanz& s) {
    if (s.konzentration > 0.0L) {
        return static_cast<long double>(s.einwaage) / s.konzentration / s.molgewicht;
    }
    if (s.dichte > 0.0L) return static_cast<long double>(s.einwaage) / s.dichte;
    return std::nullopt;
}

void printJson(const ReactionState& r, std::ostream& out) {
    nlohmann::json substanzen = nlohmann::json::array();
    for (int i = 1; i <= substanzzahl(r.ansatz); ++i) {
        const substanz& s = r.ansatz[i];
        const std::optional<long double> v = volumen(s);
        substanzen.push_back({
            {"formeltext", latin1ToUtf8(s.formeltext.str())},
            {"zeile", s.zeile},
            {"molgewicht", s.molgewicht.toDouble()},
            {"ueberschuss", s.ueberschuss.toDouble()},
            {"stoech", s.stoech.toDouble()},
            {"einwaage", s.einwaage.toDouble()},
            {"molmenge", static_cast<double>(static_cast<long double>(s.einwaage) / s.molgewicht)},
            {"dichte", s.dichte.toDouble()},
            {"konzentration", s.konzentration.toDouble()},
            {"volumen", v ? nlohmann::json(static_cast<double>(*v)) : nlohmann::json(nullptr)},
        });
    }
    out << nlohmann::json{{"substanzen", substanzen}}.dump(2) << '\n';
}

// The planner grid: a heading column, then one column per substance, numbers as 8:3.
void printGrid(const ReactionState& r, std::ostream& out) {
    static const char* const headings[] = {"",       "Molmasse",   "Überschuß",
                                           "Stöch.", "Einwaage",   "Molmenge",
                                           "Dichte", "Konz.[M/l]", "Volumen"};
    const int n = substanzzahl(r.ansatz);
    std::vector<std::vector<std::string>> columns;
    for (int i = 1; i <= n; ++i) {
        const substanz& s = r.ansatz[i];
        const long double einwaage = s.einwaage;
        const std::optional<long double> v = volumen(s);
        columns.push_back({
            latin1ToUtf8(s.formeltext.str()),
            formatFixed(s.molgewicht, 8, 3),
            formatFixed(s.ueberschuss, 8, 3),
            formatFixed(s.stoech, 8, 3),
            formatFixed(einwaage, 8, 3),
            formatFixed(einwaage / s.molgewicht, 8, 3),
            s.dichte > 0.0L ? formatFixed(s.dichte, 8, 3) : "",
            s.konzentration > 0.0L ? formatFixed(s.konzentration, 8, 3) : "",
            v ? formatFixed(*v, 8, 3) : "",
        });
    }
    for (int row = 0; row < 9; ++row) {
        std::string line = headings[row];
        // Pad by characters, not bytes: the headings carry umlauts.
        std::size_t shown = 0;
        for (char c : line) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        line.append(shown < 10 ? 10 - shown : 0, ' ');
        for (const auto& column : columns) {
            std::size_t width = 8;
            for (const std::string& text : column)
                width = text.size() > width ? text.size() : width;
            const std::string& text = column[static_cast<std::size_t>(row)];
            line += "  " + std::string(width - text.size(), ' ') + text;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

}  // namespace

int ansatzCommand(Context& ctx, const Args& args) {
    const Parsed parsed = parse(args);
    if (!parsed.options) return fehler(ctx, parsed.status, parsed.meldung);
    const Options& o = *parsed.options;

    ReactionState r;
    for (std::size_t j = 0; j < o.zeilen.size(); ++j) {
        setZeilentext(r, static_cast<int>(j) + 1, o.zeilen[j]);
    }
    for (const Assignment& a : o.ausbeuten) r.ausbeute[a.index] = a.value;
    FormulaState formula;
    auswerten(r, formula, ctx.pse);
    if (r.ausgelassen > 0) *ctx.err << ausgelassenMeldung(r) << '\n';
    // The planner lists the substances up to the first one of molar mass 0 (a formula
    // without a known element): say where the list ends and how much it leaves out.
    const int n = substanzzahl(r.ansatz);
    if (n < kBatchSize && r.ansatz[n + 1].molgewicht == 0.0L) {
        int rest = 0;
        for (int i = n + 1; i <= kBatchSize && r.ansatz[i].molgewicht >= 0.0L; ++i) ++rest;
        const substanz& s = r.ansatz[n + 1];
        *ctx.err << "Der Ansatz endet vor \"" << latin1ToUtf8(s.formeltext.str()) << "\" (Zeile "
                 << int{s.zeile} << ", Molmasse 0); " << rest
                 << (rest == 1 ? " Substanz wurde" : " Substanzen wurden") << " weggelassen.\n";
    }
    // As in the planner grid: a density clears the concentration and the other way round.
    for (const auto& [dichte, a] : o.volumen) {
        substanz& s = at(r, a);
        (dichte ? s.dichte : s.konzentration) = a.value;
        (dichte ? s.konzentration : s.dichte) = 0.0L;
    }
    if (o.einwaage) {
        at(r, *o.einwaage).einwaage = o.einwaage->value;
        berechnen(r, static_cast<std::uint8_t>(o.einwaage->index), 2);
    } else if (o.molmenge) {
        at(r, *o.molmenge);
        r.sollmenge = o.molmenge->value;
        berechnen(r, static_cast<std::uint8_t>(o.molmenge->index), 3);
    }
    if (ctx.json) {
        printJson(r, *ctx.out);
    } else {
        printGrid(r, *ctx.out);
    }
    return kOk;
}

}  // namespace molarix::cli
