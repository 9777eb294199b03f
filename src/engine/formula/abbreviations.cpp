#include "engine/formula/abbreviations.h"

#include "engine/core/ascii.h"
#include "engine/core/text8.h"

namespace molarix {

namespace {

constexpr const char* kDefaults[][2] = {
    {"Me", "CH3"},      {"Et", "C2H5"},         {"nPr", "C3H7"},    {"iPr", "C3H7"},
    {"nBu", "C4H9"},    {"tBu", "C4H9"},        {"Ph", "C6H5"},     {"Bn", "C7H7"},
    {"Bz", "C7H5O"},    {"OAc", "C2H3O2"},      {"Boc", "C5H9O2"},  {"Cbz", "C8H7O2"},
    {"Ts", "C7H7SO2"},  {"Ms", "CH3SO2"},       {"Tf", "CF3SO2"},   {"TMS", "C3H9Si"},
    {"TBS", "C6H15Si"}, {"Cp", "C5H5"},         {"acac", "C5H7O2"}, {"py", "C5H5N"},
    {"en", "C2H8N2"},   {"dppf", "C34H28FeP2"},
};

constexpr std::size_t kMaxNameLength = 10;

// Whether a formula can name an element by this text: a symbol of records 1 to 100, or D
// and T, which name hydrogen's isotopes.
bool namesElement(std::string_view name, const PseTabelle& pse) {
    if (name == "D" || name == "T") return true;
    std::string stored(name);
    if (stored.size() == 1) stored.insert(stored.begin(), ' ');
    for (int z = 1; z <= kLastElement; ++z) {
        if (pse[z].symbol == stored) return true;
    }
    return false;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

std::string Abbreviations::add(std::string_view name, std::string_view formula,
                               const PseTabelle& pse) {
    const std::string shown = "„" + latin1ToUtf8(name) + "“";
    if (name.empty() || name.size() > kMaxNameLength) {
        return "Der Name " + shown + " hat nicht 1 bis 10 Buchstaben";
    }
    for (char c : name) {
        if (!isUpper(c) && !isLower(c))
            return "Der Name " + shown + " besteht nicht nur aus Buchstaben";
    }
    if (namesElement(name, pse)) {
        return shown + " ist das Symbol eines Elements; in Formeln bleibt es das Element";
    }
    if (find(name) != nullptr) return shown + " steht schon weiter oben in der Liste";
    const ExtendedParse parsed =
        parseExtendedFormula(formula, pse, Abbreviations(), ChargeSigns::caretOnly);
    if (!parsed.ok) {
        return "Die Formel von " + shown + " ist nicht lesbar (Stelle " +
               std::to_string(parsed.error.position) + "): " + parsed.error.message;
    }
    if (parsed.composition.charge != 0) return "Die Formel von " + shown + " trägt eine Ladung";
    entries_.emplace_back(std::string(name), std::string(formula));
    compositions_.push_back(parsed.composition);
    return {};
}

Abbreviations Abbreviations::defaults(const PseTabelle& pse) {
    Abbreviations list;
    for (const auto& [name, formula] : kDefaults) list.add(name, formula, pse);
    return list;
}

std::string Abbreviations::defaultFileText() {
    std::string text =
        "# Abkürzungen für „Erweiterte Formeln“: je Zeile ein Name, Leerzeichen, seine Formel.\n"
        "# Ein Name besteht aus Buchstaben und darf nicht wie ein Elementsymbol heißen;\n"
        "# die Formel darf Klammern und Isotope enthalten, aber keine andere Abkürzung.\n"
        "# Zeilen mit # am Anfang sind Kommentare.\n";
    for (const auto& [name, formula] : kDefaults) {
        text += name;
        const std::size_t length = std::string_view(name).size();
        text.append(length < 5 ? 5 - length : 1, ' ');
        text += formula;
        text += '\n';
    }
    return text;
}

Abbreviations Abbreviations::fromText(std::string_view text, const PseTabelle& pse,
                                      std::vector<std::string>& messages) {
    Abbreviations list;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        std::size_t gap = 0;
        while (gap < line.size() && line[gap] != ' ' && line[gap] != '\t') ++gap;
        const std::string_view name = line.substr(0, gap);
        const std::string_view formula = trimmed(line.substr(gap));
        std::string why;
        if (formula.empty()) {
            why = "Nach dem Namen „" + latin1ToUtf8(name) + "“ fehlt die Formel";
        } else {
            why = list.add(name, formula, pse);
        }
        if (!why.empty()) messages.push_back("Zeile " + std::to_string(lineNumber) + ": " + why);
    }
    return list;
}

const std::string* Abbreviations::find(std::string_view name) const {
    for (const auto& [n, formula] : entries_) {
        if (n == name) return &formula;
    }
    return nullptr;
}

const Composition* Abbreviations::composition(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first == name) return &compositions_[i];
    }
    return nullptr;
}

std::size_t Abbreviations::longestPrefix(std::string_view text) const {
    std::size_t best = 0;
    for (const auto& entry : entries_) {
        const std::string& n = entry.first;
        if (n.size() > best && text.substr(0, n.size()) == n) best = n.size();
    }
    return best;
}

}  // namespace molarix
