#pragma once
// Real48: the six-byte real in which masses, abundances and amounts are stored.
// 40 significant bits, exponent range 2^-128 .. (2-2^-39)*2^126, no infinities, no
// denormals. A Real48 holds its exact value (which always fits a double) and can only
// come into being by rounding an extended value: that is what "storing" means here.

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace molarix {

static_assert(std::numeric_limits<long double>::digits == 64,
              "calculations need the 80-bit x87 extended format");

// The one rounding to Real48: x to 40 significant bits, ties away from zero; magnitudes
// below 2^-128 after rounding become 0 (without sign); beyond the range, and for an
// infinite x, throws "Überlauf bei Gleitkomma-Operation", for a NaN "Fehler bei
// Gleitkomma-Operation". Every store into a Real48 goes through it.
long double roundToReal48(long double x);

class Real48 {
  public:
    using Bytes = std::array<std::uint8_t, 6>;

    constexpr Real48() = default;
    // Stores x: roundToReal48, with its errors.
    Real48(long double x)  // NOLINT(google-explicit-constructor): a store rounds implicitly
        : value_(static_cast<double>(roundToReal48(x))) {}
    Real48(double x) : Real48(static_cast<long double>(x)) {}
    Real48(int x) : Real48(static_cast<long double>(x)) {}

    operator long double() const { return value_; }  // NOLINT(google-explicit-constructor)
    double toDouble() const { return value_; }

    // The file codec: only the element file reads and writes these bytes.
    static Real48 decode(const Bytes& bytes);
    Bytes encode() const;

    static constexpr long double kMax = 0x1.fffffffffep126L;  // (2 - 2^-39) * 2^126
    static constexpr long double kMinPositive = 0x1p-128L;

  private:
    double value_ = 0.0;
};

// Rounds and stores in one step: dest = x, as a Real48 store does.
inline void store(Real48& dest, long double x) {
    dest = Real48(x);
}

namespace detail {
// Negative values, zero, NaN, infinities and magnitudes outside 2^-100 .. 2^101: the rare
// cases, out of line.
long double roundToReal48Rare(long double x);
}  // namespace detail

// Works on the bits of the extended value: the candidate search and the isotope engine
// round once per combination, by the million. A positive normal value between 2^-100 and
// 2^101 keeps its top 40 of 64 significand bits after adding half of the lowest kept one; a
// carry beyond the top bit makes it the next power of 2. Everything else takes the long way.
inline long double roundToReal48(long double x) {
    static_assert(sizeof(long double) >= 10);
    std::uint64_t mant = 0;
    std::uint16_t signExp = 0;
    std::memcpy(&mant, &x, sizeof mant);
    std::memcpy(&signExp, reinterpret_cast<const char*>(&x) + 8, sizeof signExp);
    constexpr int kBias = 16383;
    int exp = signExp;  // with the sign bit: a negative value takes the long way
    if (exp < kBias - 100 || exp > kBias + 100 || (mant >> 63) == 0) [[unlikely]] {
        return detail::roundToReal48Rare(x);
    }
    constexpr std::uint64_t kHalf = std::uint64_t{1} << 23;
    constexpr std::uint64_t kDropped = (std::uint64_t{1} << 24) - 1;
    std::uint64_t r = mant + kHalf;
    if (r < mant) {
        r = std::uint64_t{1} << 63;
        ++exp;
    }
    r &= ~kDropped;
    long double y = 0;
    const auto newSignExp = static_cast<std::uint16_t>(exp);
    std::memcpy(&y, &r, sizeof r);
    std::memcpy(reinterpret_cast<char*>(&y) + 8, &newSignExp, sizeof newSignExp);
    return y;
}

}  // namespace molarix
