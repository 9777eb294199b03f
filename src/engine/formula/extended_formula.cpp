#include "engine/formula/extended_formula.h"

#include <cmath>
#include <limits>

#include "engine/core/ascii.h"
#include "engine/core/text8.h"
#include "engine/formula/abbreviations.h"

namespace molarix {

namespace {

constexpr char kMiddleDot = '\xB7';
// The largest summed count: the flat language's counts are 32-bit, and so are the
// composition table's.
constexpr long double kMaxCount = std::numeric_limits<std::int32_t>::max();

// A term of the text before summing: one symbol, label or abbreviation atom with its count.
struct Term {
    std::uint8_t oz;
    std::int32_t massenzahl;
    long double count;
};

std::string quoted(std::string_view latin1) {
    return "„" + latin1ToUtf8(latin1) + "“";
}

char closerOf(char open) {
    return open == '(' ? ')' : open == '[' ? ']' : '}';
}

bool isOpen(char c) {
    return c == '(' || c == '[' || c == '{';
}
bool isClose(char c) {
    return c == ')' || c == ']' || c == '}';
}

class Parser {
  public:
    Parser(std::string_view text, const PseTabelle& pse, const Abbreviations& abbreviations,
           ChargeSigns signs)
        : text_(text), pse_(pse), abbreviations_(abbreviations), signs_(signs) {}

    ExtendedParse run() {
        ExtendedParse result;
        terms_.reserve(16);
        if (!parseText()) {
            result.error = std::move(error_);
            return result;
        }
        result.ok = true;
        result.composition.charge = charge_;
        sumTerms(result.composition.entries);
        return result;
    }

  private:
    std::string_view text_;
    const PseTabelle& pse_;
    const Abbreviations& abbreviations_;
    ChargeSigns signs_;
    std::size_t pos_ = 0;  // 0-based index of the next character
    std::vector<Term> terms_;
    int charge_ = 0;
    FormulaError error_;

    // index is 0-based; past the end (a label cut short: "[13") it names the last character.
    bool fail(std::size_t index, std::string message) {
        if (index >= text_.size()) index = text_.empty() ? 0 : text_.size() - 1;
        error_.position = index + 1;
        error_.message = std::move(message);
        return false;
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    void skipBlanks() {
        while (!atEnd() && text_[pos_] == ' ') ++pos_;
    }

    // text := part (separator part)* charge?
    bool parseText() {
        skipBlanks();
        if (atEnd()) return fail(0, "Die Formel ist leer");
        for (;;) {
            const std::size_t partStart = pos_;
            if (!parsePart()) return false;
            skipBlanks();
            if (atEnd()) return true;
            const char c = peek();
            if (c == kMiddleDot || c == '*') {
                ++pos_;
                skipBlanks();
                if (atEnd() || peek() == kMiddleDot || peek() == '*') {
                    return fail(pos_ - (atEnd() ? 1 : 0),
                                "Nach " + quoted(std::string_view(&c, 1)) + " fehlt eine Formel");
                }
                continue;
            }
            if (c == '^' || c == '+' || c == '-') {
                if (c != '^' && signs_ == ChargeSigns::caretOnly) {
                    return fail(pos_, "Das Zeichen " + quoted(text_.substr(pos_, 1)) +
                                          " gehört zu keinem Elementsymbol");
                }
                return parseCharge();
            }
            (void)partStart;
            return unexpected(pos_);
        }
    }

    // part := factor? sequence
    bool parsePart() {
        const std::size_t first = terms_.size();
        long double factor = 1;
        bool hasFactor = false;
        if (isDigit(peek()) || peek() == '.') {
            const std::size_t at = pos_;
            if (!readNumber(factor)) return false;
            hasFactor = true;
            skipBlanks();
            if (atEnd() || peek() == kMiddleDot || peek() == '*' || peek() == '^') {
                return fail(at, "Nach der Zahl " + quoted(text_.substr(at, pos_ - at)) +
                                    " fehlt eine Formel");
            }
        }
        if (!parseSequence('\0', 0)) return false;
        if (hasFactor && !multiply(first, factor, pos_ - 1)) return false;
        return true;
    }

    // sequence := item+, up to the closing bracket `closer` (or the end of the part).
    bool parseSequence(char closer, std::size_t openAt) {
        bool any = false;
        for (;;) {
            skipBlanks();
            if (atEnd()) break;
            const char c = peek();
            if (isClose(c)) {
                if (closer == '\0') {
                    return fail(pos_, "Die Klammer " + quoted(text_.substr(pos_, 1)) +
                                          " schließt keine offene Klammer");
                }
                if (c != closer) {
                    return fail(pos_, "Die Klammer " + quoted(text_.substr(pos_, 1)) +
                                          " passt nicht zu " + quoted(text_.substr(openAt, 1)) +
                                          " an Stelle " + std::to_string(openAt + 1));
                }
                break;
            }
            if (c == kMiddleDot || c == '*' || c == '^' || c == '+' || c == '-') break;
            if (!parseItem()) return false;
            any = true;
        }
        if (!any) {
            if (closer != '\0' && atEnd()) {
                return fail(openAt, "Die Klammer " + quoted(text_.substr(openAt, 1)) +
                                        " wird nicht geschlossen");
            }
            if (closer != '\0') return fail(openAt, "Leere Klammer");
            return atEnd() ? fail(text_.size() - 1, "Hier fehlt eine Formel") : unexpected(pos_);
        }
        return true;
    }

    // item := (group | label | abbreviation | symbol) count?
    bool parseItem() {
        const std::size_t at = pos_;
        const std::size_t first = terms_.size();
        const char c = peek();
        if (isOpen(c)) {
            if (c == '[' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1])) {
                if (!parseLabel()) return false;
            } else {
                ++pos_;
                if (!parseSequence(closerOf(c), at)) return false;
                if (atEnd()) {
                    return fail(at, "Die Klammer " + quoted(text_.substr(at, 1)) +
                                        " wird nicht geschlossen");
                }
                if (!isClose(peek())) return unexpected(pos_);  // a separator or charge inside
                ++pos_;
            }
        } else if (isUpper(c) || isLower(c)) {
            if (!parseName()) return false;
        } else {
            return unexpected(pos_);
        }
        if (isDigit(peek()) || peek() == '.') {
            const std::size_t numberAt = pos_;
            long double count = 0;
            if (!readNumber(count)) return false;
            if (!multiply(first, count, numberAt)) return false;
        }
        return true;
    }

    // label := '[' mass number symbol ']'
    bool parseLabel() {
        const std::size_t at = pos_;
        ++pos_;
        std::int64_t massNumber = 0;
        while (isDigit(peek())) {
            massNumber = massNumber * 10 + (peek() - '0');
            if (massNumber > 999) return fail(at, "Die Massenzahl ist zu groß");
            ++pos_;
        }
        const std::size_t symbolAt = pos_;
        if (!isUpper(peek())) return fail(pos_, "Nach der Massenzahl fehlt ein Elementsymbol");
        ++pos_;
        if (isLower(peek())) ++pos_;
        const std::string_view symbol = text_.substr(symbolAt, pos_ - symbolAt);
        if (peek() != ']') {
            return fail(at,
                        "Die Klammer " + quoted(text_.substr(at, 1)) + " wird nicht geschlossen");
        }
        ++pos_;
        const int oz = findElement(symbol);
        if (oz == 0) {
            return fail(symbolAt,
                        "Das Symbol " + quoted(symbol) + " steht nicht in der Elementtabelle");
        }
        return addLabel(oz, static_cast<std::int32_t>(massNumber), symbol, at);
    }

    bool addLabel(int oz, std::int32_t massNumber, std::string_view symbol, std::size_t at) {
        const elementdaten& e = pse_[oz];
        const int n = e.isotopenzahl <= 10 ? e.isotopenzahl : 10;
        for (int i = 1; i <= n; ++i) {
            if (e.isotope[i].massenzahl == massNumber) {
                terms_.push_back({static_cast<std::uint8_t>(oz), massNumber, 1});
                return true;
            }
        }
        return fail(at, "Das Isotop " + std::to_string(massNumber) + latin1ToUtf8(symbol) +
                            " steht nicht in der Elementtabelle");
    }

    // An element symbol, D or T, or an abbreviation: the longest of them that the text
    // starts with here ("OAc" before "O", "Co" before "C").
    bool parseName() {
        const std::size_t at = pos_;
        const std::string_view rest = text_.substr(pos_);
        std::size_t symbolLength = 0;
        int oz = 0;
        if (isUpper(rest[0])) {
            if (rest.size() > 1 && isLower(rest[1])) {
                oz = findElement(rest.substr(0, 2));
                if (oz != 0) symbolLength = 2;
            }
            if (symbolLength == 0) {
                oz = findElement(rest.substr(0, 1));
                symbolLength = 1;
            }
        }
        const std::size_t abbreviationLength = abbreviations_.longestPrefix(rest);
        if (abbreviationLength > 0 && (abbreviationLength > symbolLength || oz == 0)) {
            const Composition* group =
                abbreviations_.composition(rest.substr(0, abbreviationLength));
            pos_ += abbreviationLength;
            if (group != nullptr) {
                for (const CompositionEntry& e : group->entries) {
                    terms_.push_back({e.oz, e.massenzahl, e.count});
                }
            }
            return true;
        }
        if (isUpper(rest[0]) && rest.size() > 1 && isLower(rest[1]) && symbolLength == 1 &&
            !(rest[0] == 'D' || rest[0] == 'T')) {
            return fail(at, "Das Symbol " + quoted(rest.substr(0, 2)) +
                                " steht nicht in der Elementtabelle");
        }
        if (!isUpper(rest[0])) {
            std::size_t n = 1;
            while (n < rest.size() && isLower(rest[n])) ++n;
            return fail(at, quoted(rest.substr(0, n)) +
                                " ist kein Elementsymbol: Elementsymbole beginnen mit einem "
                                "Großbuchstaben");
        }
        if (oz != 0) {
            pos_ += symbolLength;
            terms_.push_back({static_cast<std::uint8_t>(oz), 0, 1});
            return true;
        }
        // D and T name hydrogen's heavy isotopes when the table has no element of their own.
        if (rest[0] == 'D' || rest[0] == 'T') {
            const int hydrogen = findElement("H");
            if (hydrogen != 0 && !(rest.size() > 1 && isLower(rest[1]))) {
                ++pos_;
                return addLabel(hydrogen, rest[0] == 'D' ? 2 : 3, "H", at);
            }
        }
        const std::size_t n = rest.size() > 1 && isLower(rest[1]) ? 2 : 1;
        return fail(
            at, "Das Symbol " + quoted(rest.substr(0, n)) + " steht nicht in der Elementtabelle");
    }

    // The element that records 1 to 100 give symbol (as a formula names it: "C", "Cl"),
    // the last matching record winning as in the flat language; 0 for none, and for a
    // record whose atomic number names no record.
    int findElement(std::string_view symbol) const {
        char stored[2] = {' ', ' '};
        std::string_view key;
        if (symbol.size() == 1) {
            stored[1] = symbol[0];
            key = std::string_view(stored, 2);
        } else {
            key = symbol;
        }
        int found = 0;
        for (int z = 1; z <= kLastElement; ++z) {
            if (pse_[z].symbol == key) {
                const std::uint8_t oz = pse_[z].ordnungszahl;
                found = oz >= 1 && oz <= kLastElement ? oz : 0;
            }
        }
        return found;
    }

    // number := digits ('.' digits)?, also ".5"
    bool readNumber(long double& value) {
        const std::size_t at = pos_;
        long double whole = 0;
        while (isDigit(peek())) {
            whole = whole * 10 + (peek() - '0');
            ++pos_;
        }
        if (peek() == '.') {
            ++pos_;
            long double scale = 1;
            long double fraction = 0;
            while (isDigit(peek())) {
                fraction = fraction * 10 + (peek() - '0');
                scale *= 10;
                ++pos_;
            }
            if (pos_ == at + 1) return fail(at, "Der Punkt steht ohne Zahl");
            if (peek() == '.') return fail(pos_, "Eine Zahl hat höchstens einen Punkt");
            whole += fraction / scale;
        }
        if (peek() == ',' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1])) {
            return fail(pos_, "Anzahlen mit Punkt statt Komma: C1.5, nicht C1,5");
        }
        if (whole > kMaxCount) return fail(at, "Die Anzahl ist zu groß");
        value = whole;
        return true;
    }

    // Multiplies the terms from first on by factor.
    bool multiply(std::size_t first, long double factor, std::size_t at) {
        for (std::size_t i = first; i < terms_.size(); ++i) {
            terms_[i].count *= factor;
            if (terms_[i].count > kMaxCount) return fail(at, "Die Anzahl ist zu groß");
        }
        return true;
    }

    // charge := '^' digits? sign | signs (a single formula only), at the end of the text.
    bool parseCharge() {
        const std::size_t at = pos_;
        int magnitude = 0;
        int sign = 0;
        if (peek() == '^') {
            ++pos_;
            int digits = 0;
            while (isDigit(peek())) {
                magnitude = magnitude * 10 + (peek() - '0');
                if (++digits > 3) return fail(at, "Die Ladung ist zu groß");
                ++pos_;
            }
            if (peek() != '+' && peek() != '-') {
                return fail(at, "Nach „^“ folgt die Ladung: ^+, ^2+, ^-");
            }
            sign = peek() == '+' ? 1 : -1;
            ++pos_;
            if (digits == 0) {
                magnitude = 1;
                // "^++" for a double charge, as a run of signs
                while (peek() == text_[pos_ - 1] && magnitude < 999) {
                    ++magnitude;
                    ++pos_;
                }
            } else if (magnitude == 0) {
                return fail(at, "Eine Ladung von 0 steht ohne Zeichen");
            }
        } else {
            const char s = peek();
            sign = s == '+' ? 1 : -1;
            while (peek() == s && magnitude < 999) {
                ++magnitude;
                ++pos_;
            }
        }
        skipBlanks();
        if (!atEnd()) return fail(at, "Die Ladung steht am Ende der Formel");
        charge_ = sign * magnitude;
        return true;
    }

    bool unexpected(std::size_t index) {
        const char c = text_[index];
        if (c == ',') return fail(index, "Anzahlen mit Punkt statt Komma: C1.5, nicht C1,5");
        if ((c == '+' || c == '-' || c == '^')) {
            return fail(index, "Die Ladung steht am Ende der Formel");
        }
        return fail(index, "Das Zeichen " + quoted(text_.substr(index, 1)) +
                               " gehört zu keinem Elementsymbol");
    }

    // Sums the terms per element and label, in order of first appearance.
    void sumTerms(std::vector<CompositionEntry>& out) const {
        out.clear();
        for (const Term& t : terms_) {
            bool merged = false;
            for (CompositionEntry& e : out) {
                if (e.oz == t.oz && e.massenzahl == t.massenzahl) {
                    e.count += t.count;
                    merged = true;
                    break;
                }
            }
            if (!merged) out.push_back({t.oz, t.massenzahl, t.count});
        }
    }
};

}  // namespace

ExtendedParse parseExtendedFormula(std::string_view text, const PseTabelle& pse,
                                   const Abbreviations& abbreviations, ChargeSigns signs) {
    ExtendedParse result = Parser(text, pse, abbreviations, signs).run();
    if (result.ok) {
        for (const CompositionEntry& e : result.composition.entries) {
            if (e.count > kMaxCount) {
                result.ok = false;
                result.error = {1, "Die Anzahl ist zu groß"};
                result.composition = {};
                break;
            }
        }
    }
    return result;
}

std::string entryName(const CompositionEntry& entry, const PseTabelle& pse) {
    std::string symbol = PseTabelle::contains(entry.oz) ? pse[entry.oz].symbol.str() : "";
    if (!symbol.empty() && symbol.front() == ' ') symbol.erase(0, 1);
    symbol = latin1ToUtf8(symbol);
    if (entry.massenzahl != 0) return std::to_string(entry.massenzahl) + symbol;
    return symbol;
}

}  // namespace molarix
