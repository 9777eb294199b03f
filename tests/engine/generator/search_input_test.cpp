#include "engine/generator/search_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fixture_elements.h"

namespace molarix {
namespace {

TEST(SearchInput, ElementsWithTheirCounts) {
    const PseTabelle pse = testing::fixturePse();
    const struct {
        const char* text;
        std::optional<SearchElement> element;
        const char* message;
    } cases[] = {
        {"C=0-20", SearchElement{6, 0, 0, 20}, ""},
        {"Cl=1-4", SearchElement{17, 0, 1, 4}, ""},
        {"13C=0-2", SearchElement{6, 13, 0, 2}, ""},
        {"[13C]=0-2", SearchElement{6, 13, 0, 2}, ""},
        {"D=0-4", SearchElement{1, 2, 0, 4}, ""},
        {" Br = 0-10000 ", SearchElement{35, 0, 0, 10000}, ""},
        {"C=3-3", SearchElement{6, 0, 3, 3}, ""},
        {"C=0-10001", std::nullopt, "Bereich für X außerhalb 0 bis 10000"},
        {"C=5-2", std::nullopt, "Leerer Bereich für X, BIS kleiner als VON"},
        {"C=-1-2", std::nullopt, "Ungültiger Bereich für X (VON-BIS)"},
        {"C=1.5-2", std::nullopt, "Ungültiger Bereich für X (VON-BIS)"},
        {"C=0-", std::nullopt, "Ungültiger Bereich für X (VON-BIS)"},
        {"C0-5", std::nullopt, "Ungültige Angabe für X (SYMBOL=VON-BIS)"},
        {"c=0-5", std::nullopt, "Kein Element für X"},
        {"CL=0-5", std::nullopt, "Kein Element für X"},
        {"=0-5", std::nullopt, "Kein Element für X"},
        {"Xx=0-5", std::nullopt, "Element nicht in der Elementdatei für X"},
        {"14C=0-5", std::nullopt, "Isotop nicht in der Elementdatei für X"},
        {"0C=0-5", std::nullopt, "Massenzahl 0 für X"},
        {"Ca=0-5", std::nullopt, "Keine Isotopendaten in der Elementdatei für X"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.text);
        std::string message;
        EXPECT_EQ(parseSearchElement(t.text, pse, "X", message), t.element);
        if (!t.element) {
            EXPECT_EQ(message, t.message);
        }
    }
}

TEST(SearchInput, TolerancesAndRdbeRanges) {
    const struct {
        const char* text;
        std::optional<long double> value;
        ToleranceUnit unit;
    } tolerances[] = {
        {"5ppm", 5, ToleranceUnit::ppm},
        {"2.5 PPM", 2.5L, ToleranceUnit::ppm},
        {"0.5mDa", 0.5L, ToleranceUnit::mDa},
        {"3 mda", 3, ToleranceUnit::mDa},
        {"0.01", 10, ToleranceUnit::mDa},
        {"0ppm", 0, ToleranceUnit::ppm},
        {"1000000ppm", 1e6L, ToleranceUnit::ppm},
        {"1000001ppm", std::nullopt, {}},
        {"1001", std::nullopt, {}},
        {"-1ppm", std::nullopt, {}},
        {"ppm", std::nullopt, {}},
        {"5 p pm", std::nullopt, {}},
        {"5,0ppm", std::nullopt, {}},
        {"", std::nullopt, {}},
    };
    for (const auto& t : tolerances) {
        SCOPED_TRACE(t.text);
        std::string message;
        const std::optional<MassTolerance> r = parseMassTolerance(t.text, "T", message);
        ASSERT_EQ(r.has_value(), t.value.has_value()) << message;
        if (!r) continue;
        EXPECT_EQ(r->unit, t.unit);
        EXPECT_NEAR(static_cast<double>(r->value), static_cast<double>(*t.value), 1e-12);
    }

    using Range = std::pair<long double, long double>;
    const struct {
        const char* text;
        std::optional<Range> range;
    } ranges[] = {
        {"0-40", Range{0, 40}},      {"-0.5-12.5", Range{-0.5L, 12.5L}},
        {"-3--1", Range{-3, -1}},    {"1e1-2e1", Range{10, 20}},
        {"1e-1-5", Range{0.1L, 5}},  {"4-4", Range{4, 4}},
        {"40-0", std::nullopt},      {"0-", std::nullopt},
        {"-5", std::nullopt},        {"a-b", std::nullopt},
        {"0-2000000", std::nullopt},
    };
    for (const auto& t : ranges) {
        SCOPED_TRACE(t.text);
        std::string message;
        const auto r = parseRdbeRange(t.text, "R", message);
        EXPECT_EQ(r, t.range) << message;
    }
}

}  // namespace
}  // namespace molarix
