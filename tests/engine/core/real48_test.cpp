#include "core/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "core/run_error.h"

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

// The rule written out in the plainest arithmetic: |x| = f * 2^e with 1 <= f < 2, f rounded
// to 39 bits below the point with ties away from zero, below 2^-128 zero, above the range
// nothing (the store throws).
std::optional<long double> storedByTheRule(long double x) {
    if (x == 0) return 0.0L;
    int e = 0;
    long double f = std::frexp(std::fabs(x), &e) * 2;  // 1 <= f < 2
    --e;
    long double scaled = std::floor(std::ldexp(f, 39) + 0.5L);  // exact in 64 bits
    if (scaled == 0x1p40L) {
        scaled = 0x1p39L;
        ++e;
    }
    if (e < -128) return 0.0L;
    if (e > 126) return std::nullopt;
    const long double v = std::ldexp(scaled, e - 39);
    return x < 0 ? -v : v;
}

TEST(Real48, StoreFollowsTheRuleOnRandomBitPatterns) {
    std::mt19937_64 rng(48);
    auto check = [](long double x) {
        const std::optional<long double> want = storedByTheRule(x);
        if (!want) {
            EXPECT_THROW(Real48{x}, RunError) << static_cast<double>(x);
            return;
        }
        const Real48 r(x);
        EXPECT_EQ(static_cast<long double>(r), *want) << std::hexfloat << x;
        EXPECT_FALSE(std::signbit(r.toDouble()) && *want == 0) << std::hexfloat << x;
    };
    // Ties and the carry into the next power of two, both signs, the edges of the range.
    for (long double x :
         {1.0L, 0x1.00000000008p0L, 0x1.00000000018p0L, 0x1.ffffffffff8p0L, 0x1.ffffffffffffffffp0L,
          0x1p-128L, 0x1.ffffffffff8p-129L, 0x1.fffffffffp-129L, 0x1p-129L, 0x1.ffffffffffp126L,
          0x1.ffffffffff7fffffp126L, 0x1.ffffffffff8p126L, 0x1p-16400L, 0x1p16000L, 12.011L,
          1.00782503207L}) {
        check(x);
        check(-x);
    }
    // Random significands across the whole range of exponents a store can meet.
    std::uniform_int_distribution<int> exponent(-140, 140);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
        long double x = std::ldexp(static_cast<long double>(m), exponent(rng) - 63);
        if (i % 2) x = -x;
        check(x);
    }
}

}  // namespace
}  // namespace molarix
