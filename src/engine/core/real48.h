#pragma once
// Real48: the six-byte real in which masses, abundances and amounts are stored.
// 40 significant bits, exponent range 2^-128 .. (2-2^-39)*2^126, no infinities, no
// denormals. A Real48 holds its exact value (which always fits a double) and can only
// come into being by rounding an extended value: that is what "storing" means here.

#include <array>
#include <cstdint>
#include <limits>

namespace molarix {

static_assert(std::numeric_limits<long double>::digits == 64,
              "calculations need the 80-bit x87 extended format");

class Real48 {
  public:
    using Bytes = std::array<std::uint8_t, 6>;

    constexpr Real48() = default;
    // Rounds to 39 fraction bits, ties away from zero; magnitudes below 2^-128 become 0
    // (without sign); beyond the range throws "Überlauf bei Gleitkomma-Operation".
    Real48(long double x);  // NOLINT(google-explicit-constructor): a store rounds implicitly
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
    // The rounding through frexp and ldexp, for values whose bits the quick way does not
    // take (denormals and unnormal encodings).
    void slowRound(long double x);

    double value_ = 0.0;
};

// Rounds and stores in one step: dest = x, as a Real48 store does.
inline void store(Real48& dest, long double x) {
    dest = Real48(x);
}

}  // namespace molarix
