#include "engine/core/real48.h"

#include <cmath>

#include "engine/core/run_error.h"

namespace molarix {

namespace {
constexpr std::uint64_t kFractionUnit = std::uint64_t{1} << 39;  // 2^39
}

namespace detail {

long double roundToReal48Rare(long double x) {
    if (std::isnan(x)) fail(msg::kFloatInvalid);
    if (std::isinf(x)) fail(msg::kFloatOverflow);
    if (x == 0.0L) return 0.0L;  // -0 too: a Real48 has no negative zero
    int e2 = 0;
    long double f = std::frexp(std::fabs(x), &e2);  // |x| = f * 2^e2, 0.5 <= f < 1
    int k = e2 - 1;                                 // |x| = m * 2^k, 1 <= m < 2
    // m * 2^39 lies in [2^39, 2^40) and has at most 24 bits below the point in an
    // 80-bit value, so adding one half and cutting off is exact.
    auto scaled = static_cast<std::uint64_t>(std::ldexp(f, 40) + 0.5L);
    if (scaled == 2 * kFractionUnit) {
        scaled = kFractionUnit;
        ++k;
    }
    const int e = k + 129;
    if (e <= 0) return 0.0L;  // underflow: 0 without sign
    if (e > 255) fail(msg::kFloatOverflow);
    const long double v = std::ldexp(static_cast<long double>(scaled), k - 39);
    return x < 0 ? -v : v;
}

}  // namespace detail

Real48 Real48::decode(const Bytes& b) {
    Real48 r;
    if (b[0] == 0) return r;
    std::uint64_t frac = 0;
    for (int i = 4; i >= 1; --i) frac = (frac << 8) | b[static_cast<std::size_t>(i)];
    frac |= static_cast<std::uint64_t>(b[5] & 0x7F) << 32;
    double v = std::ldexp(static_cast<double>(kFractionUnit + frac), int{b[0]} - 129 - 39);
    r.value_ = (b[5] & 0x80) ? -v : v;
    return r;
}

Real48::Bytes Real48::encode() const {
    Bytes b{};
    if (value_ == 0.0) return b;
    int e2 = 0;
    double f = std::frexp(std::fabs(value_), &e2);
    auto scaled = static_cast<std::uint64_t>(std::ldexp(f, 40));  // exact: value has 40 bits
    std::uint64_t frac = scaled - kFractionUnit;
    b[0] = static_cast<std::uint8_t>(e2 - 1 + 129);
    for (std::size_t i = 1; i <= 4; ++i) {
        b[i] = static_cast<std::uint8_t>(frac & 0xFF);
        frac >>= 8;
    }
    b[5] = static_cast<std::uint8_t>((frac & 0x7F) | (value_ < 0 ? 0x80 : 0));
    return b;
}

}  // namespace molarix
