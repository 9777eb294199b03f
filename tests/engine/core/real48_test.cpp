#include "engine/core/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

#include "engine/core/run_error.h"

namespace molarix {
namespace {

std::string hex(const Real48::Bytes& b) {
    std::string s;
    char buf[4];
    for (auto x : b) {
        std::snprintf(buf, sizeof buf, "%02X ", x);
        s += buf;
    }
    s.pop_back();
    return s;
}

TEST(Real48, ReferenceBytes) {
    struct Case {
        long double x;
        const char* bytes;
    } cases[] = {
        {1.0L, "81 00 00 00 00 00"},      {-1.0L, "81 00 00 00 00 80"},
        {0.5L, "80 00 00 00 00 00"},      {0.1L, "7D CD CC CC CC 4C"},
        {0.0L, "00 00 00 00 00 00"},      {-0.0L, "00 00 00 00 00 00"},
        {0x1p-128L, "01 00 00 00 00 00"}, {Real48::kMax, "FF FF FF FF FF 7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        EXPECT_EQ(hex(Real48(c.x).encode()), c.bytes);
    }
}

TEST(Real48, RoundsTiesAwayFromZeroTo40Bits) {
    // 1 + 2^-40 lies exactly between 1 and 1 + 2^-39: the tie goes away from zero.
    EXPECT_EQ(static_cast<long double>(Real48(1.0L + 0x1p-40L)), 1.0L + 0x1p-39L);
    EXPECT_EQ(static_cast<long double>(Real48(-(1.0L + 0x1p-40L))), -(1.0L + 0x1p-39L));
    // Just below the tie rounds down.
    EXPECT_EQ(static_cast<long double>(Real48(1.0L + 0x1p-40L - 0x1p-60L)), 1.0L);
    // The carry into the next power of two: (2 - 2^-41) becomes 2.
    EXPECT_EQ(static_cast<long double>(Real48(2.0L - 0x1p-41L)), 2.0L);
}

TEST(Real48, UnderflowGivesZeroAndOverflowThrows) {
    EXPECT_EQ(static_cast<long double>(Real48(0x1p-129L)), 0.0L);
    EXPECT_EQ(hex(Real48(-0x1.8p-130L).encode()), "00 00 00 00 00 00");
    // Just below 2^-128 rounds up to the smallest value rather than to zero.
    EXPECT_EQ(static_cast<long double>(Real48(0x1p-128L - 0x1p-180L)), 0x1p-128L);
    try {
        Real48 r(0x1p127L);
        FAIL() << "no overflow for 2^127";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "Überlauf bei Gleitkomma-Operation");
    }
    // The largest value plus a rounding step also overflows.
    EXPECT_THROW(Real48(Real48::kMax + 0x1p87L), RunError);
}

// The rounding rule written out on its own: |x| = f * 2^e with 0.5 <= f < 1; f * 2^40 plus
// one half, cut to a whole number; then underflow to 0 and overflow. Empty for overflow.
std::optional<long double> ruleRound(long double x) {
    if (x == 0) return 0.0L;
    int e = 0;
    const long double f = std::frexp(std::fabs(x), &e);
    const long double kept = std::floor(std::ldexp(f, 40) + 0.5L);  // 2^39 .. 2^40
    const long double r = std::ldexp(kept, e - 40);
    if (r < 0x1p-128L) return 0.0L;
    if (r > Real48::kMax) return std::nullopt;
    return x < 0 ? -r : r;
}

TEST(Real48, OneRoundingForEveryStore) {
    auto check = [](long double x) {
        SCOPED_TRACE(static_cast<double>(x));
        const std::optional<long double> want = ruleRound(x);
        if (!want) {
            EXPECT_THROW(roundToReal48(x), RunError);
            EXPECT_THROW(Real48{x}, RunError);
            return;
        }
        EXPECT_EQ(roundToReal48(x), *want);
        EXPECT_EQ(static_cast<long double>(Real48(x)), *want);
        EXPECT_FALSE(std::signbit(roundToReal48(x)) && *want == 0);  // no negative zero
    };
    // Ties (the dropped 24 bits exactly one half), carries into the next power of two, both
    // signs, the edges of the quick path on the bits (2^-100 and 2^101) and of the range.
    for (long double x : {1.0L,
                          0x1.00000000008p0L,
                          0x1.00000000018p0L,
                          0x1.ffffffffff8p0L,
                          0x1.ffffffffffffffffp0L,
                          -0x1.00000000008p0L,
                          -0x1.ffffffffff8p0L,
                          0x1p-100L,
                          0x1.00000000008p-101L,
                          0x1p101L,
                          0x1.ffffffffff8p101L,
                          -0x1.ffffffffff8p101L,
                          0x1p126L,
                          0x1.ffffffffffffp126L,
                          0x1p-129L,
                          0x1.ffffffffff8p-129L,
                          -0x1p-129L,
                          0.0L,
                          -0.0L,
                          -2.5L,
                          1000.0000000000001L}) {
        check(x);
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t mant = rng() | (std::uint64_t{1} << 63);
        const auto sign = static_cast<std::uint16_t>((rng() & 1) << 15);
        const auto exp =
            static_cast<std::uint16_t>(sign | (16383 - 140 + static_cast<int>(rng() % 280)));
        long double x = 0;
        std::memcpy(&x, &mant, 8);
        std::memcpy(reinterpret_cast<char*>(&x) + 8, &exp, 2);
        check(x);
    }
    EXPECT_THROW(roundToReal48(std::numeric_limits<long double>::infinity()), RunError);
    try {
        roundToReal48(std::numeric_limits<long double>::quiet_NaN());
        FAIL() << "no error for NaN";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), "Fehler bei Gleitkomma-Operation");
    }
}

TEST(Real48, DecodeIgnoresFractionWhenExponentIsZeroAndRoundTrips) {
    EXPECT_EQ(static_cast<long double>(Real48::decode({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), 0.0L);
    EXPECT_EQ(static_cast<long double>(Real48::decode({0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C})),
              static_cast<long double>(Real48(0.1L)));
    for (long double x : {3.14159265358979L, -12.011L, 1.0e38L, 3.0e-39L, 0.9893L}) {
        Real48 r(x);
        EXPECT_EQ(Real48::decode(r.encode()).toDouble(), r.toDouble());
        EXPECT_LE(std::fabs(static_cast<long double>(r) - x), std::fabs(x) * 0x1p-40L);
    }
}

}  // namespace
}  // namespace molarix
