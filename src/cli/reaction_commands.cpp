// "ansatz": the batch calculation of the reaction planner for scripts. The lines, yields
// and values go in as options; out comes the planner grid, or its substances as JSON.

#include <cmath>
#include <memory>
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
            // A fraction of what the line could give: above 0 as stored, at most all of it.
            if (!(a->value >= Real48::kMinPositive) || a->value > 1.0L) {
                return {std::nullopt,
                        a->option + ": Ausbeute muss größer als 0 und höchstens 1 sein"};
            }
            o.ausbeuten.push_back(*a);
            continue;
        }
        // Amounts, densities and concentrations: above 0 as stored (a smaller value would
        // be stored as 0, which the planner reads as none given).
        if (!(a->value >= Real48::kMinPositive)) {
            return {std::nullopt, a->option + ": Wert muss größer als 0 sein"};
        }
        if (name == "--einwaage" || name == "--molmenge") {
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

// "Substanz 2 \"O2\"": a substance of the list as messages name it.
std::string substanzName(const ReactionState& r, int position) {
    return "Substanz " + std::to_string(position) + " \"" +
           zeigbar(latin1ToUtf8(r.ansatz[position].formeltext.str())) + "\"";
}

// What the batch's substances lack: the elements not found and what the scanner or the
// batch cut, one note per finding, each naming its substance. Complete when no element is
// missing and no count or formula was cut.
struct BatchNotes {
    std::vector<std::string> hinweise;
    bool vollstaendig = true;
};
BatchNotes batchNotes(const Context& ctx, const ReactionState& r) {
    BatchNotes out;
    for (const auto& [position, stueck] : r.gekuerzt) {
        if (position > substanzzahl(r.ansatz)) continue;
        out.hinweise.push_back(substanzName(r, position) + ": \"" + zeigbar(latin1ToUtf8(stueck)) +
                               "\" auf " + std::to_string(kMaxFormulaLength) + " Zeichen gekürzt");
        out.vollstaendig = false;
    }
    // The extended language reads every symbol or refuses the line; it cuts nothing.
    if (ctx.sprache.erweitert()) return out;
    auto f = std::make_unique<FormulaState>();
    for (int i = 1; i <= substanzzahl(r.ansatz); ++i) {
        setFormula(*f, r.ansatz[i].formeltext.str());
        formelleeren(*f);
        formelzerlegen(*f, ctx.pse);
        // The molar mass counts the atomic masses: an element not found counts nothing.
        const ResultNotes b = resultNotes(*f, nichtGefunden(*f));
        for (const std::string& s : b.fehlende) {
            out.hinweise.push_back(substanzName(r, i) + ": " + fehlendeDatenMeldung(s));
        }
        for (const std::string& h : b.hinweise) {
            out.hinweise.push_back(substanzName(r, i) + ": " + h);
        }
        if (!b.vollstaendig()) out.vollstaendig = false;
    }
    return out;
}

void printJson(const Context& ctx, const ReactionState& r, const BatchNotes& resultNotes,
               std::ostream& out) {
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
            {"molmenge", static_cast<double>(molmenge(s))},
            {"dichte", s.dichte.toDouble()},
            {"konzentration", s.konzentration.toDouble()},
            {"volumen", v ? nlohmann::json(static_cast<double>(*v)) : nlohmann::json(nullptr)},
        });
        // In the extended language each substance's summed composition beside its text.
        if (ctx.sprache.erweitert()) {
            const ExtendedParse p = parseExtendedFormula(
                s.formeltext.str(), ctx.pse, *ctx.sprache.abkuerzungen, ChargeSigns::caretOnly);
            if (p.ok) {
                substanzen.back()["zusammensetzung"] = zusammensetzungJson(p.composition, ctx.pse);
                substanzen.back()["ladung"] = p.composition.charge;
            }
        }
    }
    nlohmann::json j{{"substanzen", substanzen}};
    if (!resultNotes.hinweise.empty()) j["hinweise"] = resultNotes.hinweise;
    out << j.dump(2) << '\n';
}

// The planner grid: a heading column, then one column per substance, numbers as 8:3.
void printGrid(const ReactionState& r, std::ostream& out) {
    const PlannerGrid grid = plannerTexts(r);
    std::vector<std::vector<std::string>> columns;
    for (std::size_t c = 1; c < grid.columns.size(); ++c) {
        std::vector<std::string> column;
        for (const std::string& text : grid.columns[c]) column.push_back(latin1ToUtf8(text));
        columns.push_back(std::move(column));
    }
    for (int row = 0; row < PlannerGrid::kRows; ++row) {
        std::string line = latin1ToUtf8(grid.cell(0, row));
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

// A value typed into the planner grid, as the planner takes it (werteintragen); an error of
// the calculation that follows names the option, and the substance where one failed.
void eintragen(ReactionState& r, const Assignment& a, int zeile) {
    try {
        werteintragen(r, a.index, zeile, a.value);
    } catch (const SubstanceError& e) {
        throw RunError(a.option + ": " + e.what() + " (" + e.wert + " von " +
                       substanzName(r, e.position) + ")");
    } catch (const RunError& e) {
        throw RunError(a.option + ": " + e.what());
    }
}

}  // namespace

int ansatzCommand(Context& ctx, const Args& args) {
    const Parsed parsed = parse(args);
    if (!parsed.options) return fehler(ctx, parsed.status, parsed.meldung);
    const Options& o = *parsed.options;

    auto state = std::make_unique<ReactionState>();
    ReactionState& r = *state;
    for (std::size_t j = 0; j < o.zeilen.size(); ++j) {
        setZeilentext(r, static_cast<int>(j) + 1, o.zeilen[j]);
    }
    for (const Assignment& a : o.ausbeuten) r.ausbeute[a.index] = a.value;
    auto formula = std::make_unique<FormulaState>();
    try {
        auswerten(r, *formula, ctx.pse, ctx.sprache);
    } catch (const SubstanceError& e) {
        // The substance whose coefficient, molar mass or mass left the range.
        throw RunError(std::string(e.what()) + ": " + e.wert + " von " +
                       substanzName(r, e.position) + " (Zeile " +
                       std::to_string(int{r.ansatz[e.position].zeile}) + ")");
    }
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
    const BatchNotes resultNotes = batchNotes(ctx, r);
    for (const std::string& h : resultNotes.hinweise) *ctx.err << h << '\n';
    // The values as typed into the planner grid, one after the other: densities and
    // concentrations first, then the amount that sets the scale.
    for (const auto& [dichte, a] : o.volumen) {
        at(r, a);
        eintragen(r, a, dichte ? kDichte : kKonz);
    }
    if (o.einwaage) {
        at(r, *o.einwaage);
        eintragen(r, *o.einwaage, kEinwaage);
    } else if (o.molmenge) {
        at(r, *o.molmenge);
        eintragen(r, *o.molmenge, kMolmenge);
    }
    if (ctx.json) {
        printJson(ctx, r, resultNotes, *ctx.out);
    } else {
        printGrid(r, *ctx.out);
    }
    return resultNotes.vollstaendig ? kOk : kEingabefehler;
}

}  // namespace molarix::cli
