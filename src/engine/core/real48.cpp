#include "core/real48.h"

#include <cmath>
#include <cstring>

#include "core/run_error.h"

namespace molarix {

namespace {
constexpr std::uint64_t kFractionUnit = std::uint64_t{1} << 39;  // 2^39
}

Real48::Real48(long double x) {
    if (std::isnan(x)) fail(msg::kFloatInvalid);
    if (std::isinf(x)) fail(msg::kFloatOverflow);
    if (x == 0.0L) return;
    // The x87 value is m * 2^(k - 63) with the leading bit of m set (for every value that
    // arithmetic produces, denormals aside, which lie far below 2^-128 anyway). Keeping the
    // top 40 bits of m, after adding one half of the lowest kept one, rounds the magnitude
    // to 40 significant bits with ties away from zero; a carry out of the top bit makes the
    // next power of two. Stores run by the million in batches, so this works on the bits.
    std::uint64_t m = 0;
    std::uint16_t signExp = 0;
    std::memcpy(&m, &x, sizeof m);
    std::memcpy(&signExp, reinterpret_cast<const char*>(&x) + 8, sizeof signExp);
    const int biased = signExp & 0x7FFF;
    if (biased == 0 || (m >> 63) == 0) {
        slowRound(x);
        return;
    }
    int k = biased - 16383;
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;
    std::uint64_t r = m + kHalf;
    if (r < m) {
        r = std::uint64_t{1} << 63;
        ++k;
    }
    r &= ~((kHalf << 1) - 1);
    const int e = k + 129;
    if (e <= 0) return;  // underflow: 0 without sign
    if (e > 255) fail(msg::kFloatOverflow);
    // The 40 bits as a double: its 52 fraction bits are the 39 kept below the leading one
    // and zeros.
    const std::uint64_t bits = (static_cast<std::uint64_t>(signExp >> 15) << 63) |
                               (static_cast<std::uint64_t>(k + 1023) << 52) | ((r << 1) >> 12);
    std::memcpy(&value_, &bits, sizeof bits);
}

void Real48::slowRound(long double x) {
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
    if (e <= 0) return;  // underflow: 0 without sign
    if (e > 255) fail(msg::kFloatOverflow);
    double v = std::ldexp(static_cast<double>(scaled), k - 39);
    value_ = x < 0 ? -v : v;
}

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
