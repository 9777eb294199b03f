#pragma once
// Numbers and texts written straight into a line buffer as the JSON library writes them, for
// output of many records without a JSON object per record.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace molarix::cli {

inline char* appendText(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// A number as the JSON library lays it out, from the shortest digits that read back as
// the same double (std::to_chars): "194.0804", "12.0", "0.0001", "1e-05", "1.5e+16".
inline char* writeJsonNumber(char* p, double x) {
    if (!std::isfinite(x)) return appendText(p, "null");
    if (x == 0.0) return appendText(p, std::signbit(x) ? "-0.0" : "0.0");
    // Mostly the shortest form is already the library's: a fraction with at most 15
    // digits before the point and no four zeros after it ("999.995671425946").
    {
        char* end = std::to_chars(p, p + 32, x).ptr;
        const std::string_view t(p, static_cast<std::size_t>(end - p));
        const std::size_t sign = t[0] == '-' ? 1 : 0;
        const std::size_t point = t.find('.');
        if (point != std::string_view::npos && point - sign <= 15 &&
            t.find('e') == std::string_view::npos && t.substr(sign, 6) != "0.0000") {
            return end;
        }
    }
    // The digits and the decimal exponent: "1.2345e+02" gives 12345 and 2.
    char sci[32];
    const char* end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
    const char* q = sci;
    if (*q == '-') *p++ = *q++;
    char digits[20];
    int k = 0;
    for (; *q != 'e'; ++q) {
        if (*q != '.') digits[k++] = *q;
    }
    int exponent = 0;
    std::from_chars(q + (q[1] == '+' ? 2 : 1), end, exponent);
    // n: where the decimal point falls among the digits.
    const int n = exponent + 1;
    if (k <= n && n <= 15) {  // a whole number: digits, zeros, ".0"
        p = appendText(p, std::string_view(digits, static_cast<std::size_t>(k)));
        std::memset(p, '0', static_cast<std::size_t>(n - k));
        p += n - k;
        return appendText(p, ".0");
    }
    if (0 < n && n <= 15) {  // the point among the digits
        p = appendText(p, std::string_view(digits, static_cast<std::size_t>(n)));
        *p++ = '.';
        return appendText(p, std::string_view(digits + n, static_cast<std::size_t>(k - n)));
    }
    if (-4 < n && n <= 0) {  // "0.000ddd"
        p = appendText(p, "0.");
        std::memset(p, '0', static_cast<std::size_t>(-n));
        p += -n;
        return appendText(p, std::string_view(digits, static_cast<std::size_t>(k)));
    }
    // "d.ddde+XX": the exponent signed and of at least two digits.
    *p++ = digits[0];
    if (k > 1) {
        *p++ = '.';
        p = appendText(p, std::string_view(digits + 1, static_cast<std::size_t>(k - 1)));
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const int e = exponent < 0 ? -exponent : exponent;
    if (e < 10) *p++ = '0';
    return std::to_chars(p, p + 4, e).ptr;
}

}  // namespace molarix::cli
