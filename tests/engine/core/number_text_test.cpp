#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/core/real48.h"

namespace molarix {
namespace {

TEST(NumberText, FixedPointDisplay) {
    struct Case {
        long double x;
        int w, d;
        const char* text;
    } cases[] = {
        {12.5L, 10, 6, " 12.500000"},
        {0.25L, 10, 8, "0.25000000"},
        {3.14159L, 8, 3, "   3.142"},
        {-2.5L, 6, 1, "  -2.5"},
        {123456.789L, 4, 2, "123456.79"},  // never cut when longer
        {0.125L, 0, 2, "0.13"},            // an exact half rounds away from zero
        {-0.125L, 0, 2, "-0.13"},
        {0.0049L, 0, 2, "0.00"},
        {-0.001L, 0, 2, "0.00"},  // no "-0.00"
        {9.9996L, 0, 3, "10.000"},
        {2.5L, 0, 0, "3"},
        {1.0e20L, 0, 1, "100000000000000000000.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatFixed(c.x, c.w, c.d), c.text);
    }
    EXPECT_EQ(formatInt(6), "6");
    EXPECT_EQ(formatInt(-12, 5), "  -12");
    EXPECT_EQ(formatInt(123456, 3), "123456");
}

TEST(NumberText, IntegerReadingStopsAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"12", 12},
        {"5 ", 5},
        {"  7x", 7},
        {"-3", -3},
        {"+4", 4},
        {"", 0},
        {"  ", 0},
        {"abc", 0},
        {"1.5", 1},
        {"1,5", 1},
        {"- 3", 0},
        {"007", 7},
        {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readInteger(c.text), c.value);
    }
}

TEST(NumberText, RealReadingNeedsOneWholeNumber) {
    struct Case {
        const char* text;
        bool ok;
        long double value;
    } cases[] = {
        {"1.5", true, 1.5L},
        {"  0.5", true, 0.5L},
        {"", true, 0.0L},
        {"   ", true, 0.0L},
        {"-2", true, -2.0L},
        {"+3.25", true, 3.25L},
        {"1E3", true, 1000.0L},
        {"2.5e-1", true, 0.25L},
        {".5", true, 0.5L},
        {"5.", true, 5.0L},
        {"1,5", false, 0},
        {"1.5 ", false, 0},
        {"abc", false, 0},
        {"1e", false, 0},
        {".", false, 0},
        {" 12.500000", true, 12.5L},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        // Whole numbers take a shorter way up to 18 digits; the value is the same.
        {"18", true, 18.0L},
        {"-0", true, -0.0L},
        {"+007", true, 7.0L},
        {"123456789012345678", true, 123456789012345678.0L},
        {"1234567890123456789", true, 1234567890123456789.0L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = readReal(c.text);
        ASSERT_EQ(v.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*v, c.value);
        }
    }
    // Beyond the extended range: infinite (a later store reports the overflow) or 0.
    EXPECT_EQ(*readReal("1e5000"), std::numeric_limits<long double>::infinity());
    EXPECT_EQ(*readReal("-1.5e5000"), -std::numeric_limits<long double>::infinity());
    EXPECT_EQ(*readReal("1e-5000"), 0.0L);
    // Exponents at and beyond the 64-bit range, which once overflowed the order's sum.
    EXPECT_EQ(*readReal("15e9223372036854775807"), std::numeric_limits<long double>::infinity());
    EXPECT_EQ(*readReal("1e99999999999999999999"), std::numeric_limits<long double>::infinity());
    EXPECT_EQ(*readReal("0.01e-9223372036854775808"), 0.0L);
    EXPECT_EQ(*readReal("0.01e-99999999999999999999"), 0.0L);
    // 0.1 reads as the nearest extended value, not the nearest double.
    EXPECT_EQ(*readReal("0.1"), 0.1L);
}

TEST(NumberText, RoundingToIntegerGoesHalfToEven) {
    const std::pair<long double, long double> cases[] = {
        {2.5L, 2}, {3.5L, 4}, {-2.5L, -2}, {72.5L, 72}, {73.5L, 74}, {2.4999L, 2}, {2.51L, 3}};
    for (auto [x, r] : cases) EXPECT_EQ(roundHalfEven(x), r) << static_cast<double>(x);
}

// The fields that ignore what does not convert: no empty text, nothing after the point.
TEST(NumberText, StrictReadingRejectsEmptyTextsAndBarePoints) {
    const std::pair<const char*, std::optional<long double>> reals[] = {
        {"0.9", 0.9L}, {"  -2.5e1", -25.0L}, {".5", 0.5L}, {"0", 0.0L},  {"", {}},    {"   ", {}},
        {"0.", {}},    {"5.e3", {}},         {"1,5", {}},  {"1.5 ", {}}, {"abc", {}},
    };
    for (const auto& [text, value] : reals) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readRealStrict(text), value);
    }
    const std::pair<const char*, std::optional<std::int32_t>> integers[] = {
        {" 3", 3},          {"12", 12}, {"-1", -1},  {"+7", 7},
        {"0", 0},           {"", {}},   {"  ", {}},  {"3 ", {}},
        {"abc", {}},        {"-", {}},  {"1.0", {}}, {"2147483647", 2147483647},
        {"2147483648", {}},
    };
    for (const auto& [text, value] : integers) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readIntegerStrict(text), value);
    }
}

TEST(NumberText, DecimalCommaIsRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"0,85", true}, {" 194,19", true}, {"5,5 ", true},   {",5", true},     {"-1,5e2", true},
        {"1.5", false}, {"0", false},      {"", false},      {"1,5,2", false}, {"abc,", false},
        {"5,", false},  {"1,5x", false},   {"1.5,2", false},
    };
    for (const auto& [text, comma] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hasDecimalComma(text), comma);
    }
}

// appendFixed and writeFixed are formatFixed's quick twins: the same text for every value,
// width and number of decimals, whichever way each of them takes.
TEST(NumberText, QuickFixedPointIsFormatFixed) {
    auto check = [](long double x, int w, int d) {
        std::string quick = "<";
        appendFixed(quick, x, w, d);
        ASSERT_EQ(quick, "<" + formatFixed(x, w, d))
            << std::hexfloat << x << " w " << w << " d " << d;
        char buf[64];
        if (const char* end = writeFixed(buf, x, w, d); end && w <= 24) {
            ASSERT_EQ(std::string(static_cast<const char*>(buf), end), formatFixed(x, w, d))
                << std::hexfloat << x;
        }
    };
    // Exact halves at the last place (both signs), values that round up to a new digit,
    // zeros with and without sign, tiny and huge values, and those beside 2^53.
    const long double edge[] = {0.125L,    0.375L,      2.5L,        0.5L,    1.0005L,     9.9995L,
                                999.9995L, 0.0L,        -0.0L,       1e-30L,  0x1p-16440L, 0x1p52L,
                                0x1p53L,   0x1p53L - 1, 0x1p53L + 2, 1.8e19L, 1e20L,       1e300L,
                                0.0049L,   180.156L,    16.0425L};
    for (long double x : edge) {
        for (int d = 0; d <= 10; ++d) {
            check(x, 0, d);
            check(-x, 9, d);
        }
    }
    check(std::numeric_limits<long double>::infinity(), 5, 2);
    check(-std::numeric_limits<long double>::infinity(), 0, 2);
    check(std::numeric_limits<long double>::quiet_NaN(), 6, 1);
    check(12.5L, 12, -1);  // a negative number of decimals counts as 0

    std::mt19937_64 rng(11);
    std::uniform_int_distribution<int> decimals(0, 9), width(0, 14), exponent(-40, 60);
    for (int i = 0; i < 200000; ++i) {
        // Random extended values, Real48 values (as masses and abundances are), and
        // decimal values with few digits, where ties are near.
        const std::uint64_t m = rng() | (std::uint64_t{1} << 63);
        long double x = std::ldexp(static_cast<long double>(m), exponent(rng) - 63);
        if (i % 3 == 1) x = static_cast<long double>(Real48(x));
        if (i % 3 == 2) x = static_cast<long double>(rng() % 100000000) / 1000.0L;
        if (rng() % 2) x = -x;
        check(x, width(rng), decimals(rng));
    }
}

TEST(NumberText, QuickIntegerIsFormatInt) {
    for (std::int64_t n :
         {std::int64_t{0}, std::int64_t{7}, std::int64_t{-12}, std::int64_t{200},
          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        for (int w : {0, 1, 3, 8, 25}) {
            std::string quick;
            appendInt(quick, n, w);
            EXPECT_EQ(quick, formatInt(n, w)) << n << " " << w;
        }
    }
}

}  // namespace
}  // namespace molarix
