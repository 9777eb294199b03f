#include "engine/generator/search_input.h"

#include <cctype>
#include <cmath>

#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/elements/element_symbols.h"

namespace molarix {

namespace {

std::string named(std::string_view name) {
    return std::string(name);
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    return t;
}

// A whole count: digits only, at most 9 of them after leading zeros.
std::optional<long long> countOf(std::string_view t) {
    if (t.empty() || t.size() > 12) return std::nullopt;
    for (char c : t) {
        if (!isDigit(c)) return std::nullopt;
    }
    return readInteger(t);
}

// A number of the program's reading (readRealStrict), finite.
std::optional<long double> numberOf(std::string_view t) {
    if (t.empty() || t.size() > 40) return std::nullopt;
    const std::optional<long double> v = readRealStrict(t);
    if (!v || !std::isfinite(*v) || t.front() == ' ') return std::nullopt;
    return v;
}

bool endsWithNoCase(std::string_view t, std::string_view suffix) {
    if (t.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char a = t[t.size() - suffix.size() + i];
        if (std::tolower(static_cast<unsigned char>(a)) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<SearchElement> parseSearchElementName(std::string_view text, const PseTabelle& pse,
                                                    std::string_view name, std::string& message) {
    std::string_view t = text;
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    std::size_t digits = 0;
    while (digits < t.size() && isDigit(t[digits])) ++digits;
    const std::string_view symbol = t.substr(digits);
    if (symbol.empty() || symbol.size() > 2 ||
        !std::isupper(static_cast<unsigned char>(symbol[0])) ||
        (symbol.size() == 2 && !std::islower(static_cast<unsigned char>(symbol[1]))) ||
        digits > 3) {
        message = "Kein Element für " + named(name);
        return std::nullopt;
    }
    SearchElement e;
    const std::uint8_t oz = findSymbol(pse, storedSymbol(symbol));
    if (oz >= 1 && oz <= kLastElement) {
        e.oz = oz;
    } else if (digits == 0 && (symbol == "D" || symbol == "T")) {
        // Hydrogen's heavy isotopes, as the formula language reads them.
        const std::uint8_t h = findSymbol(pse, storedSymbol("H"));
        if (h < 1 || h > kLastElement) {
            message = "Kein Element für " + named(name);
            return std::nullopt;
        }
        e.oz = h;
        e.massenzahl = symbol == "D" ? 2 : 3;
    } else {
        message = "Element nicht in der Elementdatei für " + named(name);
        return std::nullopt;
    }
    if (digits > 0) e.massenzahl = static_cast<std::int32_t>(readInteger(t.substr(0, digits)));
    if (digits > 0 && e.massenzahl == 0) {
        message = "Massenzahl 0 für " + named(name);
        return std::nullopt;
    }
    if (!entryMass(e.oz, e.massenzahl, pse)) {
        message = (e.massenzahl ? "Isotop nicht in der Elementdatei für "
                                : "Keine Isotopendaten in der Elementdatei für ") +
                  named(name);
        return std::nullopt;
    }
    return e;
}

std::optional<std::pair<int, int>> parseCountRange(std::string_view text, std::string_view name,
                                                   std::string& message) {
    const std::size_t dash = text.find('-');
    const std::optional<long long> von =
        dash == std::string_view::npos ? std::nullopt : countOf(text.substr(0, dash));
    const std::optional<long long> bis =
        dash == std::string_view::npos ? std::nullopt : countOf(text.substr(dash + 1));
    if (!von || !bis) {
        message = "Ungültiger Bereich für " + named(name) + " (VON-BIS)";
        return std::nullopt;
    }
    if (*von > kMaxSearchCount || *bis > kMaxSearchCount) {
        message =
            "Bereich für " + named(name) + " außerhalb 0 bis " + std::to_string(kMaxSearchCount);
        return std::nullopt;
    }
    if (*bis < *von) {
        message = "Leerer Bereich für " + named(name) + ", BIS kleiner als VON";
        return std::nullopt;
    }
    return std::pair{static_cast<int>(*von), static_cast<int>(*bis)};
}

std::optional<SearchElement> parseSearchElement(std::string_view text, const PseTabelle& pse,
                                                std::string_view name, std::string& message) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        message = "Ungültige Angabe für " + named(name) + " (SYMBOL=VON-BIS)";
        return std::nullopt;
    }
    std::optional<SearchElement> e =
        parseSearchElementName(trimmed(text.substr(0, eq)), pse, name, message);
    if (!e) return std::nullopt;
    const std::optional<std::pair<int, int>> range =
        parseCountRange(trimmed(text.substr(eq + 1)), name, message);
    if (!range) return std::nullopt;
    e->von = range->first;
    e->bis = range->second;
    return e;
}

std::optional<MassTolerance> parseMassTolerance(std::string_view text, std::string_view name,
                                                std::string& message) {
    constexpr long double kMost = 1e6L;
    std::string_view t = trimmed(text);
    MassTolerance tol;
    long double factor = 1;
    if (endsWithNoCase(t, "ppm")) {
        tol.unit = ToleranceUnit::ppm;
        t.remove_suffix(3);
    } else if (endsWithNoCase(t, "mda")) {
        tol.unit = ToleranceUnit::mDa;
        t.remove_suffix(3);
    } else {
        tol.unit = ToleranceUnit::mDa;  // plain u
        factor = 1000;
    }
    t = trimmed(t);
    const std::optional<long double> v = numberOf(t);
    if (!v) {
        message = "Keine Zahl für " + named(name);
        return std::nullopt;
    }
    if (!(*v >= 0) || !(*v * factor <= kMost)) {
        message = named(name) + " außerhalb 0 bis " +
                  (factor == 1 ? std::string("1000000") : std::string("1000 u"));
        return std::nullopt;
    }
    tol.value = *v * factor;
    return tol;
}

std::optional<std::pair<long double, long double>> parseRdbeRange(std::string_view text,
                                                                  std::string_view name,
                                                                  std::string& message) {
    constexpr long double kMost = 1e6L;
    const std::string_view t = trimmed(text);
    // The dash between the numbers: the first '-' after the first character that is not
    // part of an exponent ("1e-3-5").
    std::optional<std::pair<long double, long double>> range;
    for (std::size_t i = 1; i < t.size() && !range; ++i) {
        if (t[i] != '-' || t[i - 1] == 'e' || t[i - 1] == 'E') continue;
        const std::optional<long double> lo = numberOf(t.substr(0, i));
        const std::optional<long double> hi = numberOf(t.substr(i + 1));
        if (lo && hi) range = std::pair{*lo, *hi};
    }
    if (!range) {
        message = "Ungültiger Bereich für " + named(name) + " (MIN-MAX)";
        return std::nullopt;
    }
    if (std::fabs(range->first) > kMost || std::fabs(range->second) > kMost) {
        message = "Bereich für " + named(name) + " außerhalb -1000000 bis 1000000";
        return std::nullopt;
    }
    if (range->second < range->first) {
        message = "Leerer Bereich für " + named(name) + ", MAX kleiner als MIN";
        return std::nullopt;
    }
    return range;
}

}  // namespace molarix
