#include "cli/arguments.h"

#include <cmath>

#include "cli/cli.h"
#include "engine/core/ascii.h"
#include "engine/core/number_text.h"
#include "engine/core/real48.h"

namespace molarix::cli {

std::optional<std::int64_t> ganzeZahl(std::string_view name, std::string_view text, std::int64_t lo,
                                      std::int64_t hi, std::string& meldung) {
    if (text.empty()) {
        meldung = "Kein Wert für " + std::string(name);
        return std::nullopt;
    }
    std::size_t i = text[0] == '+' || text[0] == '-' ? 1 : 0;
    const std::size_t firstDigit = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == firstDigit || i != text.size()) {
        meldung = "Keine ganze Zahl für " + std::string(name) + ": " + gezeigt(text);
        return std::nullopt;
    }
    // Up to 18 digits fit 64 bits; a longer number lies outside every range used here.
    std::size_t significant = firstDigit;
    while (significant + 1 < text.size() && text[significant] == '0') ++significant;
    const std::int64_t n = text.size() - significant <= 18 ? readInteger(text) : hi;
    if (text.size() - significant > 18 || n < lo || n > hi) {
        meldung = std::string(name) + " außerhalb " + std::to_string(lo) + " bis " +
                  std::to_string(hi) + ": " + gezeigt(text);
        return std::nullopt;
    }
    return n;
}

std::optional<long double> positiveZahl(std::string_view name, std::string_view text,
                                        std::string& meldung) {
    if (text.empty()) {
        meldung = "Kein Wert für " + std::string(name);
        return std::nullopt;
    }
    const std::optional<long double> v = readReal(text);
    if (!v) {
        meldung = "Keine Zahl für " + std::string(name) + ": " + gezeigt(text);
        return std::nullopt;
    }
    if (!(*v >= Real48::kMinPositive)) {
        meldung = std::string(name) + " muss größer als 0 sein: " + gezeigt(text);
        return std::nullopt;
    }
    if (!(*v <= Real48::kMax)) {
        meldung = std::string(name) + " zu groß: " + gezeigt(text);
        return std::nullopt;
    }
    return v;
}

}  // namespace molarix::cli
