#include "core/number_text.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace molarix {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits of |x| with d decimals, rounded half away from zero. The exact decimal
// expansion decides ties, so 0.125 -> "0.13" while 0.1 (slightly above 0.1) stays "0.10".
std::string fixedDigits(long double ax, int d) {
    // to_chars with a precision gives the correctly rounded digits; we ask for more
    // digits than the extended format can distinguish and round those by hand.
    constexpr int kExtra = 30;
    std::vector<char> buf(6000);
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), ax, std::chars_format::fixed,
                             d + kExtra);
    std::string s(buf.data(), res.ptr);
    const std::size_t point = s.find('.');
    const std::size_t cut = point + 1 + static_cast<std::size_t>(d);  // first dropped digit
    const bool roundUp = s[cut] >= '5';
    s.erase(d == 0 ? point : cut);
    if (roundUp) {
        int i = static_cast<int>(s.size()) - 1;
        for (; i >= 0; --i) {
            if (s[static_cast<std::size_t>(i)] == '.') continue;
            if (s[static_cast<std::size_t>(i)] == '9') {
                s[static_cast<std::size_t>(i)] = '0';
            } else {
                ++s[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) s.insert(s.begin(), '1');
    }
    return s;
}

}  // namespace

std::string formatFixed(long double x, int w, int d) {
    if (d < 0) d = 0;
    std::string s;
    if (std::isnan(x)) {
        s = "Nan";
    } else if (std::isinf(x)) {
        s = x < 0 ? "-Inf" : "+Inf";
    } else {
        s = fixedDigits(std::fabs(x), d);
        bool allZero = true;
        for (char c : s) allZero = allZero && (c == '0' || c == '.');
        if (std::signbit(x) && !allZero) s.insert(s.begin(), '-');
    }
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

std::string formatInt(std::int64_t n, int w) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

std::int64_t readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    std::int64_t n = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        n = n > (kMax - digit) / 10 ? kMax : n * 10 + digit;
    }
    return negative ? -n : n;
}

std::optional<long double> readReal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view rest = text.substr(i);
    if (rest.empty()) return 0.0L;
    // Check the shape first: from_chars alone would stop at the first foreign character.
    std::size_t p = 0;
    if (rest[p] == '+' || rest[p] == '-') ++p;
    std::size_t digits = 0;
    while (p < rest.size() && isDigit(rest[p])) ++p, ++digits;
    if (p < rest.size() && rest[p] == '.') {
        ++p;
        while (p < rest.size() && isDigit(rest[p])) ++p, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (p < rest.size() && (rest[p] == 'e' || rest[p] == 'E')) {
        ++p;
        if (p < rest.size() && (rest[p] == '+' || rest[p] == '-')) ++p;
        std::size_t expDigits = 0;
        while (p < rest.size() && isDigit(rest[p])) ++p, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (p != rest.size()) return std::nullopt;
    std::string_view number = rest;
    if (number.front() == '+') number.remove_prefix(1);
    long double value = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large becomes infinite (a later store reports the overflow), too small 0.
        // Which of the two: the decimal order of the first significant digit.
        std::int64_t order = 0;
        bool seenPoint = false, seenSignificant = false;
        std::size_t k = number.front() == '-' ? 1 : 0;
        for (; k < number.size() && number[k] != 'e' && number[k] != 'E'; ++k) {
            if (number[k] == '.') {
                seenPoint = true;
            } else if (number[k] != '0' || seenSignificant) {
                if (!seenSignificant && seenPoint) ++order;  // count the zeros after the point
                seenSignificant = true;
                if (!seenPoint) ++order;
            } else if (seenPoint) {
                --order;
            }
        }
        if (k < number.size()) order += readInteger(number.substr(k + 1));
        const bool neg = number.front() == '-';
        if (order > 0) {
            return neg ? -std::numeric_limits<long double>::infinity()
                       : std::numeric_limits<long double>::infinity();
        }
        return 0.0L;
    }
    return value;
}

std::optional<long double> readRealStrict(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t point = text.find('.', start);
    if (point != std::string_view::npos && (point + 1 == text.size() || !isDigit(text[point + 1]))) {
        return std::nullopt;
    }
    return readReal(text);
}

std::optional<std::int32_t> readIntegerStrict(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    if (text[i] == '+' || text[i] == '-') ++i;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!isDigit(text[k])) return std::nullopt;
    }
    const std::int64_t n = readInteger(text);
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(n);
}

long double roundHalfEven(long double x) {
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    long double r = std::nearbyint(x);
    std::fesetround(old);
    return r;
}

}  // namespace molarix
