#include "engine/formula/ion.h"

#include <cstdlib>

#include "engine/core/ascii.h"
#include "engine/core/text8.h"

namespace molarix {

namespace {

constexpr char kRadical = '\x01';  // '•' after normalising

// The ion text with '−' (U+2212) as '-' and '•' (U+2022) as kRadical, then as Latin-1: one
// character per position, so that error positions count characters.
std::string normalised(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 3) == "\xE2\x88\x92") {
            out += '-';
            i += 2;
        } else if (text.substr(i, 3) == "\xE2\x80\xA2") {
            out += kRadical;
            i += 2;
        } else {
            out += text[i];
        }
    }
    return utf8ToLatin1(out);
}

IonParse failed(std::size_t index, std::string message) {
    IonParse r;
    r.error.position = index + 1;
    r.error.message = std::move(message);
    return r;
}

// Adds factor times b to a, entry by entry; a new element or label goes to the end.
void addTo(Composition& a, const Composition& b, long double factor) {
    for (const CompositionEntry& e : b.entries) {
        bool found = false;
        for (CompositionEntry& x : a.entries) {
            if (x.oz == e.oz && x.massenzahl == e.massenzahl) {
                x.count += factor * e.count;
                found = true;
                break;
            }
        }
        if (!found) a.entries.push_back({e.oz, e.massenzahl, factor * e.count});
    }
}

}  // namespace

IonParse parseIon(std::string_view text, const PseTabelle& pse,
                  const Abbreviations& abbreviations) {
    const std::string t = normalised(text);
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < t.size() && t[i] == ' ') ++i;
    };
    skipBlanks();
    IonParse result;
    Ion& ion = result.ion;
    ion.text = std::string(text);
    const bool bracket = i < t.size() && t[i] == '[';
    const std::size_t bracketAt = i;
    if (bracket) ++i;
    if (i < t.size() && isDigit(t[i])) {
        int k = 0;
        const std::size_t at = i;
        while (i < t.size() && isDigit(t[i])) {
            k = k * 10 + (t[i] - '0');
            if (k > 99) return failed(at, "Höchstens 99 Moleküle in einem Ion");
            ++i;
        }
        if (k == 0) return failed(at, "Ein Ion enthält mindestens ein Molekül");
        ion.k = k;
    }
    if (i >= t.size() || t[i] != 'M') {
        return failed(i < t.size() ? i : (t.empty() ? 0 : t.size() - 1),
                      "Ein Ion wird geschrieben wie M, [M+H]+ oder [2M+Na]+");
    }
    ++i;
    // Added and lost formulas: a sign followed by a formula, up to the next sign or ']'.
    for (;;) {
        skipBlanks();
        if (i >= t.size() || (t[i] != '+' && t[i] != '-')) break;
        const std::size_t j = i + 1;
        const bool formulaFollows = j < t.size() && (isDigit(t[j]) || isUpper(t[j]) ||
                                                     isLower(t[j]) || t[j] == '(' || t[j] == '[');
        // "M+" and "M2+" end in a charge; "[M+" always goes on with a formula.
        if (!formulaFollows && !bracket) break;
        const bool adds = t[i] == '+';
        std::size_t end = j;
        int depth = 0;
        while (end < t.size()) {
            const char c = t[end];
            if (c == '(' || c == '{' || (c == '[')) ++depth;
            if (c == ')' || c == '}' || c == ']') {
                if (depth == 0) break;
                --depth;
            }
            if ((c == '+' || c == '-') && depth == 0) break;
            ++end;
        }
        const std::string_view formula = std::string_view(t).substr(j, end - j);
        if (formula.empty()) return failed(i, "Nach dem Vorzeichen fehlt eine Formel");
        const ExtendedParse part =
            parseExtendedFormula(formula, pse, abbreviations, ChargeSigns::caretOnly);
        if (!part.ok) return failed(j + part.error.position - 1, part.error.message);
        if (part.composition.charge != 0) {
            return failed(j, "Die Formeln eines Ions tragen keine eigene Ladung");
        }
        addTo(adds ? ion.added : ion.lost, part.composition, 1);
        i = end;
    }
    if (bracket) {
        skipBlanks();
        if (i >= t.size() || t[i] != ']') {
            return failed(bracketAt, "Die Klammer „[“ wird nicht geschlossen");
        }
        ++i;
    }
    // The charge: digits and one sign, or a run of signs; '•' marks a radical.
    skipBlanks();
    const std::size_t chargeAt = i;
    int magnitude = 0;
    int digits = 0;
    while (i < t.size() && isDigit(t[i])) {
        magnitude = magnitude * 10 + (t[i] - '0');
        if (++digits > 2) return failed(chargeAt, "Höchstens 99 Ladungen in einem Ion");
        ++i;
    }
    if (i < t.size() && t[i] == kRadical) ++i;
    int sign = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        sign = t[i] == '+' ? 1 : -1;
        const char s = t[i];
        ++i;
        if (digits == 0) {
            magnitude = 1;
            while (i < t.size() && t[i] == s && magnitude < 99) {
                ++magnitude;
                ++i;
            }
        }
    } else if (digits > 0) {
        return failed(chargeAt, "Nach der Zahl der Ladungen fehlt + oder -");
    }
    if (i < t.size() && t[i] == kRadical) ++i;
    skipBlanks();
    if (i < t.size()) return failed(i, "Hier endet das Ion: die Ladung steht am Schluss");
    if (sign != 0 && magnitude == 0)
        return failed(chargeAt, "Eine Ladung von 0 steht ohne Zeichen");
    if (bracket && sign == 0) return failed(chargeAt, "Nach „]“ fehlt die Ladung, etwa [M+H]+");
    ion.z = sign * magnitude;
    result.ok = true;
    return result;
}

const std::vector<std::string>& commonIons() {
    static const std::vector<std::string> kIons = {
        "M",        "M+•",      "M−•",    "[M+H]+",  "[M+Na]+",   "[M+K]+",  "[M+NH4]+",
        "[M+2H]2+", "[M+3H]3+", "[M−H]−", "[M+Cl]−", "[M+HCOO]−", "[2M+H]+", "[M−H2O+H]+",
    };
    return kIons;
}

IonComposition ionComposition(const Composition& m, const Ion& ion) {
    IonComposition r;
    const bool plainM = ion.k == 1 && ion.added.entries.empty() && ion.lost.entries.empty();
    if (m.charge != 0 && !(plainM && ion.z == 0)) {
        r.message = "Die Formel trägt schon eine Ladung; dazu passt nur das Ion M";
        return r;
    }
    r.composition.entries.reserve(m.entries.size() + ion.added.entries.size());
    addTo(r.composition, m, static_cast<long double>(ion.k));
    addTo(r.composition, ion.added, 1);
    for (const CompositionEntry& e : ion.lost.entries) {
        if (e.count == 0) continue;  // [M-H0O+H]+ takes no H away, with or without H in M
        CompositionEntry* x = nullptr;
        for (CompositionEntry& c : r.composition.entries) {
            if (c.oz == e.oz && c.massenzahl == e.massenzahl) x = &c;
        }
        if (x == nullptr || x->count < e.count) {
            r.message = "Das Ion nimmt mehr Atome weg, als das Molekül hat";
            r.composition = {};
            return r;
        }
        x->count -= e.count;
    }
    std::erase_if(r.composition.entries, [&](const CompositionEntry& c) {
        if (c.count != 0) return false;
        // Only entries the loss emptied go; a count of 0 typed in the formula stays.
        for (const CompositionEntry& e : ion.lost.entries) {
            if (c.oz == e.oz && c.massenzahl == e.massenzahl) return true;
        }
        return false;
    });
    r.composition.charge = plainM && ion.z == 0 ? m.charge : ion.z;
    r.ok = true;
    return r;
}

long double massToCharge(long double neutralMass, int z) {
    if (z == 0) return neutralMass;
    return (neutralMass - static_cast<long double>(z) * kElectronMass) /
           static_cast<long double>(std::abs(z));
}

}  // namespace molarix
