#include "engine/formula/formula_scanner.h"

#include <limits>

#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/text8.h"

namespace molarix {

namespace {

bool isCountChar(char c) {
    return isDigit(c) || c == '.';
}

// The count text's value as a decimal number: "1.5" -> 1.5, ".5" -> 0.5, "2." -> 2.
// A text with a second '.' ("1.2.3") counts up to it, as the whole-number count stops at
// the first one; a lone "." is 0.
long double countValue(const std::string& countText) {
    const std::size_t first = countText.find('.');
    const std::size_t second =
        first == std::string::npos ? std::string::npos : countText.find('.', first + 1);
    const std::string number = countText.substr(0, second);
    return readReal(number).value_or(0.0L);
}

// The leading digits up to the first '.': "12" -> 12, "1.5" -> 1, ".5" -> 0. Ten digits
// can only come from a first piece without a symbol; such a count is held at the largest
// 32-bit value instead of wrapping round to a negative one.
std::int32_t countWhole(const std::string& countText) {
    const std::int64_t n = readInteger(countText);
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(n > kMax ? kMax : n);
}

// A piece cut to its first 10 characters, as typed and as kept.
void merkeKuerzung(FormulaState& state, int k, std::string_view typed, const std::string& kept) {
    bool count = false;
    for (char c : typed.substr(kept.size())) count = count || isCountChar(c);
    state.kuerzungen.push_back({Truncation::Kind::stueck, k, std::string(typed), kept, count});
}

}  // namespace

std::string unreadableReason(std::string_view formel) {
    auto isBracket = [](char c) {
        return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
    };
    for (std::size_t i = 0; i < formel.size(); ++i) {
        const char c = formel[i];
        if (isBracket(c)) {
            return "Klammern werden nicht gelesen: C4H6O3 statt (CH3CO)2O";
        }
        if (i == 0 && !isUpper(c)) {
            if (isCountChar(c)) {
                return "Eine Formel beginnt mit einem Elementsymbol; eine Zahl davor wird "
                       "nicht gelesen";
            }
            if (isLower(c))
                return "Elementsymbole beginnen mit einem Großbuchstaben: H2O, nicht h2o";
            return "Eine Formel beginnt mit einem Elementsymbol";
        }
        if (c == ',') return "Anzahlen mit Punkt statt Komma: C1.5, nicht C1,5";
        if (c == ' ') return "Ein Leerzeichen gehört zu keinem Elementsymbol";
        if (!isUpper(c) && !isLower(c) && !isCountChar(c)) {
            return "Das Zeichen „" + latin1ToUtf8(std::string_view(&formel[i], 1)) +
                   "“ gehört zu keinem Elementsymbol";
        }
    }
    return {};
}

void setFormula(FormulaState& state, std::string_view text) {
    state.formel = std::string(text.substr(0, kMaxFormulaLength));
}

void formelleeren(FormulaState& state) {
    state.molmasse = Real48();
    state.formelstuecke.fill(ShortString<kMaxPieceLength>{});
    state.formelteile.fill(formelteil{});
    for (auto& teil : state.formelteile) teil.anzahl = -1;
}

CheckResult formelpruefen(const FormulaState& state) {
    CheckResult result;
    result.markerLine.assign(kMaxFormulaLength, ' ');
    const std::string& f = state.formel;
    std::int32_t error = 0;
    if (!f.empty() && isUpper(f[0])) {
        for (std::size_t i = 2; i <= f.size(); ++i) {
            const char c = f[i - 1];
            const char before = f[i - 2];
            if (isLower(c) && (isLower(before) || isCountChar(before))) {
                error = static_cast<std::int32_t>(i);
            }
            if (error > 0) result.markerLine[static_cast<std::size_t>(error) - 1] = '^';
        }
    }
    result.position = error;
    return result;
}

void formelzerlegen(FormulaState& state, const PseTabelle& pse) {
    const std::string& f = state.formel;
    state.dezimalformel = f.find('.') != std::string::npos;
    state.kuerzungen.clear();

    // Pieces: a new one at every upper-case letter after the first character. A first
    // character that is not an upper-case letter is dropped. A piece keeps its first 10
    // characters; one cut there is listed (said by the command line, kept by the program).
    std::string piece;
    std::size_t start = 1;  // where the piece begins in f
    bool cut = false;
    if (!f.empty() && isUpper(f[0])) {
        piece = f.substr(0, 1);
        start = 0;
    }
    int k = 1;
    for (std::size_t i = 2; i <= f.size(); ++i) {
        const char c = f[i - 1];
        if (isUpper(c)) {
            state.formelstuecke[k].assign(piece);
            if (cut) [[unlikely]] {
                merkeKuerzung(state, k, std::string_view(f).substr(start, i - 1 - start), piece);
            }
            ++k;
            piece.assign(1, c);
            start = i - 1;
            cut = false;
        } else if (piece.size() < kMaxPieceLength) {
            piece.push_back(c);
        } else {
            cut = true;
        }
    }
    state.formelstuecke[k].assign(piece);
    if (cut) merkeKuerzung(state, k, std::string_view(f).substr(start), piece);

    for (k = 1; k <= kCompositionSize && !state.formelstuecke[k].empty(); ++k) {
        std::string countText;
        std::string symbolText;
        for (char c : state.formelstuecke[k].str()) (isCountChar(c) ? countText : symbolText) += c;
        if (countText.empty()) countText.push_back('1');
        if (symbolText.size() == 1) symbolText.insert(symbolText.begin(), ' ');
        formelteil& teil = state.formelteile[k];
        teil.symbol.assign(symbolText);
        if (symbolText.size() > teil.symbol.chars.size()) {
            state.kuerzungen.push_back(
                {Truncation::Kind::symbol, k, symbolText, teil.symbol.str(), false});
        }
        teil.anzahl = countWhole(countText);
        teil.anzahlreal = countValue(countText);
    }

    ozsuchen(state, pse);
}

void ozsuchen(FormulaState& state, const PseTabelle& pse) {
    for (int k = 1; k <= kCompositionSize && state.formelteile[k].anzahl != -1; ++k) {
        formelteil& teil = state.formelteile[k];
        const std::string symbol = teil.symbol.str();
        for (int z = 1; z <= kLastElement; ++z) {
            // A record whose ordnungszahl names no record of the table (a damaged file)
            // counts as an element without data: the entry gets 0 and reads record 0, and
            // the pattern reports the symbol as lacking data.
            const std::uint8_t oz = pse[z].ordnungszahl;
            if (pse[z].symbol == symbol) teil.oz = PseTabelle::contains(oz) ? oz : 0;
        }
    }
}

std::vector<std::string> nichtGefunden(const FormulaState& state) {
    std::vector<std::string> symbole;
    for (int k = 1; k <= entryCount(state); ++k) {
        if (state.formelteile[k].oz == 0) symbole.push_back(state.formelteile[k].symbol.str());
    }
    return symbole;
}

int entryCount(const FormulaState& state) {
    int n = 0;
    while (n < kCompositionSize && !state.formelteile[n + 1].symbol.empty()) ++n;
    return n;
}

}  // namespace molarix
