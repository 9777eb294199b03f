#include "engine/core/number_text.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/core/ascii.h"

namespace molarix {

namespace {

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

namespace {

// Right-aligns the characters [first, last) in w characters at p.
char* writePadded(char* p, const char* first, const char* last, int w) {
    const auto n = static_cast<int>(last - first);
    for (int i = n; i < w; ++i) *p++ = ' ';
    std::memcpy(p, first, static_cast<std::size_t>(n));
    return p + n;
}

// |x| * 10^d rounded half away from zero, for finite x below 2^53 and d from 0 to 9;
// nothing otherwise. The x87 extended value is m * 2^(e - 63) with a 64-bit m: m * 10^d
// fits 128 bits exactly, and the shift by 63 - e leaves the whole part and a remainder
// that decides the rounding, so the result is that of the exact decimal expansion.
std::optional<std::uint64_t> scaledRounded(long double x, int d) {
    static constexpr std::uint64_t kPow10[] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};
    if (d < 0 || d > 9) return std::nullopt;
    std::uint64_t m = 0;
    std::uint16_t signExp = 0;
    std::memcpy(&m, &x, sizeof m);
    std::memcpy(&signExp, reinterpret_cast<const char*>(&x) + 8, sizeof signExp);
    const int biased = signExp & 0x7FFF;
    if (biased == 0x7FFF) return std::nullopt;  // infinite or not a number
    if (m == 0) return 0;
    constexpr int kBias = 16383;
    // Denormals (biased 0) have the scale of biased 1; they are far below any last place.
    const int shift = kBias + 63 - (biased == 0 ? 1 : biased);
    if (shift <= 10) return std::nullopt;  // 2^53 and above: the long way
    const unsigned __int128 p = static_cast<unsigned __int128>(m) * kPow10[d];
    if (shift >= 127) return 0;  // p < 2^94: below half of the last place
    unsigned __int128 q = p >> shift;
    const unsigned __int128 rest = p - (q << shift);
    if (rest >= (static_cast<unsigned __int128>(1) << (shift - 1))) ++q;
    if (q > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
    return static_cast<std::uint64_t>(q);
}

}  // namespace

char* writeFixed(char* out, long double x, int w, int d) {
    if (d < 0) d = 0;
    const std::optional<std::uint64_t> scaled = scaledRounded(x, d);
    if (!scaled) return nullptr;
    // Digits from the right: d decimals, the point, at least one whole digit, the sign.
    char buf[40];
    char* const end = buf + sizeof buf;
    char* p = end;
    std::uint64_t n = *scaled;
    for (int i = 0; i < d; ++i) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    if (d > 0) *--p = '.';
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (std::signbit(x) && *scaled != 0) *--p = '-';
    return writePadded(out, p, end, w);
}

char* writeInt(char* out, std::int64_t n, int w) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return writePadded(out, buf, res.ptr, w);
}

void appendFixed(std::string& out, long double x, int w, int d) {
    char buf[64];
    if (w <= 24) {
        if (const char* end = writeFixed(buf, x, w, d)) {
            out.append(buf, static_cast<std::size_t>(end - buf));
            return;
        }
    }
    out += formatFixed(x, w, d);
}

void appendInt(std::string& out, std::int64_t n, int w) {
    if (w > 40) {
        out += formatInt(n, w);
        return;
    }
    char buf[64];
    out.append(buf, writeInt(buf, n, w));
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

bool hasDecimalComma(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        return false;
    }
    std::string point(text);
    point[comma] = '.';
    // Blanks around the number count for nothing, as in the masked and padded fields.
    while (!point.empty() && point.back() == ' ') point.pop_back();
    return readRealStrict(point).has_value();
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
    // A plain whole number of up to 18 digits is exact in extended precision: counts such
    // as "12" are read by the million and need no decimal conversion.
    if (digits <= 18 && rest.find_first_of(".eE") == std::string_view::npos) {
        const bool negative = rest.front() == '-';
        const long double n = static_cast<long double>(
            readInteger(rest.substr(rest.front() == '+' || rest.front() == '-' ? 1 : 0)));
        return negative ? -n : n;
    }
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
        // The exponent reads saturated at the 64-bit range; adding it in extended precision
        // keeps an exponent near that range from overflowing the sum.
        long double total = static_cast<long double>(order);
        if (k < number.size()) total += static_cast<long double>(readInteger(number.substr(k + 1)));
        const bool neg = number.front() == '-';
        if (total > 0) {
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
    if (point != std::string_view::npos &&
        (point + 1 == text.size() || !isDigit(text[point + 1]))) {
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
    if (n < std::numeric_limits<std::int32_t>::min() ||
        n > std::numeric_limits<std::int32_t>::max()) {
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
