#include "engine/reaction/batch_calculation.h"

#include <array>

#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/molar_mass.h"

namespace molarix {

namespace {

template <std::size_t N>
std::string_view view(const ShortString<N>& s) {
    return std::string_view(s.chars.data(), s.length <= N ? s.length : N);
}

// x / y as the floating-point unit divides with its exceptions enabled: a zero divisor is
// an error, "0/0" the invalid operation. The caller's store into a Real48 rounds the result
// and reports an overflow.
long double quotient(long double x, long double y) {
    if (y == 0.0L) fail(x == 0.0L ? msg::kFloatInvalid : msg::kFloatZeroDivide);
    return x / y;
}

// In the extended language: whether the '+' at t[plus] closes a charge ("^+", "^2+")
// instead of separating two substances.
bool closesCharge(std::string_view t, std::size_t plus) {
    std::size_t i = plus;
    while (i > 0 && isDigit(t[i - 1])) --i;
    return i > 0 && t[i - 1] == '^';
}

// Where the formula of a substance begins behind its coefficient: at the first upper-case
// letter, in the extended language at the first letter or opening bracket.
std::size_t formulaStart(std::string_view text, bool erweitert) {
    std::size_t k = 0;
    if (!erweitert) {
        while (k < text.size() && !isUpper(text[k])) ++k;
        return k;
    }
    while (k < text.size() && !isUpper(text[k]) && !isLower(text[k]) && text[k] != '(' &&
           text[k] != '[' && text[k] != '{') {
        ++k;
    }
    return k;
}

}  // namespace

void setZeilentext(ReactionState& state, int zeile, std::string_view text) {
    state.zeilentext[zeile].assign(text);
}

int substanzzahl(const Ansatz& ansatz) {
    int n = 0;
    while (n < kBatchSize && ansatz[n + 1].molgewicht > 0.0L) ++n;
    return n;
}

Real48 kumulierteAusbeute(const ReactionState& state, int zeile) {
    Real48 y = 1.0L;
    for (int i = 1; i <= zeile; ++i) y = static_cast<long double>(y) * state.ausbeute[i];
    return y;
}

long double koeffizientenwert(std::string_view prefix) {
    // Only digits, '.' and ',' count; "1*2*3" thus reads "123" behind its first '*'.
    std::array<char, kMaxLineLength + 2> digits{};
    std::size_t count = 0;
    std::size_t pointAt = 0;  // number of digits before the decimal point
    bool point = false;
    bool complete = true;
    for (char c : prefix) {
        if (isDigit(c)) {
            digits[count++] = c;
        } else if (c == '.' && !point) {
            point = true;
            pointAt = count;
        } else if (c == '.' || c == ',') {
            complete = false;  // the reading stops here
            break;
        }
    }
    if (point && complete && pointAt == count) complete = false;  // "5." ends after its point
    if (count == 0) return 0.0L;
    if (!complete || !point) return readReal(std::string_view(digits.data(), count)).value_or(0.0L);
    // A complete decimal number: the digits with the point put back in its place.
    std::array<char, kMaxLineLength + 3> number{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == pointAt) number[k++] = '.';
        number[k++] = digits[i];
    }
    return readReal(std::string_view(number.data(), k)).value_or(0.0L);
}

void sichern(ReactionState& state) {
    for (int i = 1; i <= kBatchSize; ++i) state.altansatz[i] = state.ansatz[i];
}

void zerlegen(ReactionState& state, const FormulaLanguage& sprache) {
    for (substanz& s : state.ansatz) {
        s = substanz{};
        s.molgewicht = -1.0L;
    }
    state.ausgelassen = 0;
    state.gekuerzt.clear();
    int i = 1;
    auto add = [&state, &i](std::string_view piece, int zeile) {
        if (i > kBatchSize) {
            ++state.ausgelassen;
            return;
        }
        substanz& s = state.ansatz[i];
        s.formeltext.assign(piece);
        if (piece.size() > kMaxFormulaLength) state.gekuerzt.emplace_back(i, std::string(piece));
        s.molgewicht = 0.0L;
        s.zeile = static_cast<std::uint8_t>(zeile);
        ++i;
    };
    for (int j = 1; j <= kReactionLines; ++j) {
        std::string_view t = view(state.zeilentext[j]);
        if (t.empty()) continue;
        // "2 H2 + O2" gives "2 H2" and " O2": the blank before a "+" goes, the one behind
        // it stays with the next piece, where the coefficient prefix takes it.
        std::size_t from = 0;
        for (std::size_t plus = t.find('+'); plus != std::string_view::npos;
             plus = t.find('+', from)) {
            if (sprache.erweitert() && closesCharge(t, plus)) {
                from = plus + 1;
                continue;
            }
            const std::size_t end = plus > 0 && t[plus - 1] == ' ' ? plus - 1 : plus;
            add(t.substr(0, end), j);
            t.remove_prefix(plus + 1);
            from = 0;
        }
        if (!t.empty() && t.back() == ' ') t.remove_suffix(1);
        add(t, j);
    }
}

void koeffizienten(ReactionState& state, const FormulaLanguage& sprache) {
    for (int i = 1; i <= kBatchSize && state.ansatz[i].molgewicht == 0.0L; ++i) {
        substanz& s = state.ansatz[i];
        const ShortString<kMaxFormulaLength> original = s.formeltext;
        const std::string_view text = view(original);
        const std::size_t k = formulaStart(text, sprache.erweitert());
        const std::string_view prefix = text.substr(0, k);
        s.formeltext.assign(text.substr(k));
        try {
            if (prefix.find_first_of("0123456789") == std::string_view::npos) {
                s.ueberschuss = 1.0L;
                s.stoech = 1.0L;
            } else if (const std::size_t q = prefix.find('*'); q == std::string_view::npos) {
                s.stoech = koeffizientenwert(prefix);
                s.ueberschuss = 1.0L;
            } else {
                // "1.5*2 H2O": excess before the first '*', stoichiometry after it.
                s.ueberschuss = koeffizientenwert(prefix.substr(0, q));
                s.stoech = koeffizientenwert(prefix.substr(q + 1));
            }
        } catch (const RunError& e) {
            throw SubstanceError(e.what(), i, "Koeffizient");
        }
    }
}

namespace {

// The molar mass of one substance read in the extended language into formula.
void extendedMolgewicht(substanz& s, int i, FormulaState& formula, const PseTabelle& pse,
                        const Abbreviations& abkuerzungen) {
    setFormula(formula, view(s.formeltext));
    if (formula.formel.empty()) {
        // No formula behind the coefficient: the list ends here, as in the flat language.
        formelleeren(formula);
        s.molgewicht = 0.0L;
        return;
    }
    const ExtendedParse parse =
        parseExtendedFormula(formula.formel, pse, abkuerzungen, ChargeSigns::caretOnly);
    const std::string shown = latin1ToUtf8(formula.formel);
    if (!parse.ok) {
        formelleeren(formula);
        throw SubstanceError("Formelfehler in „" + shown + "“ an Stelle " +
                                 std::to_string(parse.error.position) + ": " + parse.error.message,
                             i, "Formel");
    }
    const FedComposition fed = feedComposition(formula, parse.composition, pse, formula.formel);
    if (fed.fehler) throw SubstanceError("„" + shown + "“: " + *fed.fehler, i, "Formel");
    try {
        molmasseberechnen(formula, fed.tabelle(pse));
        if (parse.composition.charge != 0) {
            formula.molmasse = ionMass(formula.molmasse, parse.composition.charge);
        }
    } catch (const RunError& e) {
        throw SubstanceError(e.what(), i, "Molmasse");
    }
    s.molgewicht = formula.molmasse;
}

}  // namespace

void molgewichte(ReactionState& state, FormulaState& formula, const PseTabelle& pse,
                 const FormulaLanguage& sprache) {
    for (int i = 1; i <= kBatchSize && state.ansatz[i].molgewicht == 0.0L; ++i) {
        substanz& s = state.ansatz[i];
        if (sprache.erweitert()) {
            extendedMolgewicht(s, i, formula, pse, *sprache.abkuerzungen);
            continue;
        }
        setFormula(formula, view(s.formeltext));
        formelleeren(formula);
        formelzerlegen(formula, pse);
        try {
            molmasseberechnen(formula, pse);
        } catch (const RunError& e) {
            throw SubstanceError(e.what(), i, "Molmasse");
        }
        // A molar mass of 0 (an empty formula) keeps the entry at 0: the list ends before it.
        s.molgewicht = formula.molmasse;
    }
}

void uebernehmen(ReactionState& state) {
    state.bezug = 1;
    const int n = substanzzahl(state.ansatz);
    const int m = substanzzahl(state.altansatz);
    for (int c = 1; c <= n; ++c) {
        for (int d = 1; d <= m; ++d) {
            const substanz& neu = state.ansatz[c];
            const substanz& alt = state.altansatz[d];
            // An unchanged substance brings back what the user entered for it.
            if (neu.molgewicht == alt.molgewicht && view(neu.formeltext) == view(alt.formeltext) &&
                neu.zeile == alt.zeile && neu.ueberschuss == alt.ueberschuss &&
                neu.stoech == alt.stoech) {
                state.ansatz[c] = alt;
                state.bezug = c;
            }
        }
    }
}

void berechnen(ReactionState& state, std::uint8_t position, std::uint8_t art) {
    if (!Ansatz::contains(position)) fail(msg::kRangeError);
    const substanz& a = state.ansatz[position];
    const long double f = kumulierteAusbeute(state, a.zeile);
    Real48 s;
    if (art == 3) {
        s = quotient(state.sollmenge, a.ueberschuss);
        s = quotient(s, a.stoech);
    } else {
        if (!(a.molgewicht > 0.0L)) return;
        s = quotient(a.einwaage, a.molgewicht);
        s = quotient(s, a.ueberschuss);
        s = quotient(s, a.stoech);
    }
    // A yield of 0 (or below) is not divided out: the anchor's own line then gets mass 0.
    if (f > 0.0L) s = quotient(s, f);
    for (int i = 1; i <= kBatchSize && state.ansatz[i].molgewicht > 0.0L; ++i) {
        substanz& b = state.ansatz[i];
        try {
            b.einwaage = static_cast<long double>(s) * b.molgewicht * b.ueberschuss * b.stoech;
            b.einwaage = static_cast<long double>(b.einwaage) * kumulierteAusbeute(state, b.zeile);
        } catch (const RunError& e) {
            throw SubstanceError(e.what(), i, "Einwaage");
        }
    }
}

void auswerten(ReactionState& state, FormulaState& formula, const PseTabelle& pse,
               const FormulaLanguage& sprache) {
    sichern(state);
    zerlegen(state, sprache);
    koeffizienten(state, sprache);
    molgewichte(state, formula, pse, sprache);
    uebernehmen(state);
    berechnen(state, static_cast<std::uint8_t>(state.bezug), 0);
}

bool werteintragen(ReactionState& state, int position, int zeile, std::optional<long double> wert) {
    substanz& s = state.ansatz[position];
    switch (zeile) {
        case kUeberschuss:
            if (wert) s.ueberschuss = *wert;
            break;
        case kStoech:
            if (wert) s.stoech = *wert;
            break;
        case kEinwaage:
            if (wert) s.einwaage = *wert;
            break;
        case kMolmenge:
            if (wert) state.sollmenge = *wert;
            break;
        case kDichte:
            if (wert) s.dichte = *wert;
            s.konzentration = 0.0L;
            break;
        case kKonz:
            if (wert) s.konzentration = *wert;
            s.dichte = 0.0L;
            break;
        default:
            return false;
    }
    if (!wert) return false;
    berechnen(state, static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(zeile - 2));
    return true;
}

std::string ausgelassenMeldung(const ReactionState& state) {
    if (state.ausgelassen <= 0) return {};
    if (state.ausgelassen == 1) {
        return "Der Ansatz fasst nur 64 Substanzen; eine weitere wurde weggelassen.";
    }
    return "Der Ansatz fasst nur 64 Substanzen; " + std::to_string(state.ausgelassen) +
           " weitere wurden weggelassen.";
}

long double molmenge(const substanz& s) {
    return static_cast<long double>(s.einwaage) / s.molgewicht;
}

std::optional<long double> volumen(const substanz& s) {
    if (s.konzentration > 0.0L) {
        return static_cast<long double>(s.einwaage) / s.konzentration / s.molgewicht;
    }
    if (s.dichte > 0.0L) return static_cast<long double>(s.einwaage) / s.dichte;
    return std::nullopt;
}

PlannerGrid plannerTexts(const ReactionState& state) {
    PlannerGrid grid;
    grid.columns.push_back({"", "Molmasse",
                            "\xDC"
                            "berschu\xDF",
                            "St\xF6"
                            "ch.",
                            "Einwaage", "Molmenge", "Dichte", "Konz.[M/l]", "Volumen"});
    auto number = [](long double x) { return formatFixed(x, 8, 3); };
    const int n = substanzzahl(state.ansatz);
    for (int i = 1; i <= n; ++i) {
        const substanz& s = state.ansatz[i];
        const std::optional<long double> v = volumen(s);
        grid.columns.push_back({
            s.formeltext.str(),
            number(s.molgewicht),
            number(s.ueberschuss),
            number(s.stoech),
            number(s.einwaage),
            number(molmenge(s)),
            s.dichte > 0.0L ? number(s.dichte) : std::string(),
            s.konzentration > 0.0L ? number(s.konzentration) : std::string(),
            v ? number(*v) : std::string(),
        });
    }
    return grid;
}

}  // namespace molarix
