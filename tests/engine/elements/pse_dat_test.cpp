// The supplied element file data/PSE.DAT, checked against published values that do not
// come from the generator: standard atomic weights, isotope masses and natural abundances.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/elements/element_table.h"

namespace molarix {
namespace {

const std::string kSuppliedFile = std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT";

class SuppliedPseDat : public ::testing::Test {
  protected:
    void SetUp() override {
        pseinit(pse);
        pseladen(pse, kSuppliedFile);
    }
    PseTabelle pse;
};

long double ld(Real48 r) {
    return static_cast<long double>(r);
}

TEST_F(SuppliedPseDat, HasExactlyTheSizeOfTheTable) {
    EXPECT_EQ(std::filesystem::file_size(kSuppliedFile), 20812u);
}

TEST_F(SuppliedPseDat, AbundanceCheckPasses) {
    EXPECT_EQ(psepruefen(pse), 0);
}

TEST_F(SuppliedPseDat, SpotValuesMatchPublishedData) {
    // Standard atomic weights (conventional values where IUPAC gives an interval).
    struct Case {
        int z;
        const char* symbol;
        long double atommasse;
        int isotopenzahl;
    } cases[] = {
        {1, " H", 1.008L, 2},     {2, "He", 4.002602L, 2},   {6, " C", 12.011L, 2},
        {8, " O", 15.999L, 3},    {17, "Cl", 35.45L, 2},     {26, "Fe", 55.845L, 4},
        {50, "Sn", 118.710L, 10}, {53, " J", 126.90447L, 1}, {54, "Xe", 131.293L, 9},
        {82, "Pb", 207.2L, 4},    {83, "Bi", 208.98040L, 1}, {92, " U", 238.02891L, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const elementdaten& e = pse[c.z];
        EXPECT_EQ(e.symbol.str(), c.symbol);
        EXPECT_EQ(e.ordnungszahl, c.z);
        EXPECT_NEAR(ld(e.atommasse), c.atommasse, 0.001L);
        EXPECT_EQ(e.isotopenzahl, c.isotopenzahl);
    }
}

TEST_F(SuppliedPseDat, HydrogenAndCarbonIsotopes) {
    struct Case {
        int z;
        int j;
        int massenzahl;
        long double masse;
        long double haeufigkeit;
    } cases[] = {
        {1, 1, 1, 1.00782503L, 0.999885L},
        {1, 2, 2, 2.01410178L, 0.000115L},
        {6, 1, 12, 12.0L, 0.9893L},
        {6, 2, 13, 13.00335484L, 0.0107L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "z " << c.z << " isotope " << c.j);
        const isotop& iso = pse[c.z].isotope[c.j];
        EXPECT_EQ(iso.massenzahl, c.massenzahl);
        EXPECT_NEAR(ld(iso.masse), c.masse, 1e-7L);
        EXPECT_NEAR(ld(iso.haeufigkeit), c.haeufigkeit, 1e-9L);
    }
    // 12C defines the mass unit: its mass is 12 exactly, not merely close to it.
    EXPECT_EQ(ld(pse[6].isotope[1].masse), 12.0L);
}

TEST_F(SuppliedPseDat, TinHasAllTenStableIsotopesInAscendingOrder) {
    const int expected[10] = {112, 114, 115, 116, 117, 118, 119, 120, 122, 124};
    ASSERT_EQ(pse[50].isotopenzahl, 10);
    for (int j = 1; j <= 10; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(pse[50].isotope[j].massenzahl, expected[j - 1]);
    }
    EXPECT_NEAR(ld(pse[50].isotope[6].haeufigkeit), 0.2422L, 0.0001L);  // 120Sn
}

TEST_F(SuppliedPseDat, ElementsWithoutNaturalIsotopesCarryOneIsotope) {
    // Technetium, promethium and everything from polonium on except Th, Pa and U: one
    // isotope with abundance 1 whose mass is also the atomic mass.
    const int radioactive[] = {43, 61, 84, 85, 86, 87,  88,  89,  93, 94,
                               95, 96, 97, 98, 99, 100, 101, 102, 103};
    for (int z : radioactive) {
        SCOPED_TRACE(z);
        const elementdaten& e = pse[z];
        ASSERT_EQ(e.isotopenzahl, 1);
        EXPECT_EQ(ld(e.isotope[1].haeufigkeit), 1.0L);
        EXPECT_EQ(ld(e.atommasse), ld(e.isotope[1].masse));
        // Mass number and mass belong together: the mass defect is below one unit.
        EXPECT_NEAR(ld(e.isotope[1].masse), e.isotope[1].massenzahl, 0.2L);
    }
    // Technetium-97, half-life of millions of years, mass 96.9064 u.
    EXPECT_EQ(pse[43].isotope[1].massenzahl, 97);
    EXPECT_NEAR(ld(pse[43].atommasse), 96.9064L, 0.001L);
    // Radium-226 (1600 years), the isotope Ra is known by.
    EXPECT_EQ(pse[88].isotope[1].massenzahl, 226);
}

TEST_F(SuppliedPseDat, IodineIsStoredAsJ) {
    int foundJ = 0, foundI = 0;
    for (int i = 0; i <= 120; ++i) {
        if (pse[i].symbol == " J") foundJ = i;
        if (pse[i].symbol == " I" || pse[i].symbol == "I") foundI = i;
    }
    EXPECT_EQ(foundJ, 53);
    EXPECT_EQ(pse[53].ordnungszahl, 53);
    EXPECT_EQ(foundI, 0);
}

TEST_F(SuppliedPseDat, OneLetterSymbolsHaveTheLeadingBlank) {
    struct Case {
        int z;
        const char* symbol;
    } cases[] = {{1, " H"},  {5, " B"},  {6, " C"},  {7, " N"},  {8, " O"},
                 {9, " F"},  {15, " P"}, {16, " S"}, {19, " K"}, {23, " V"},
                 {39, " Y"}, {53, " J"}, {74, " W"}, {92, " U"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(pse[c.z].symbol.length, 2);
        EXPECT_EQ(pse[c.z].symbol.chars[0], ' ');
        EXPECT_EQ(pse[c.z].symbol.chars[1], c.symbol[1]);
    }
    // No symbol anywhere is stored with length 1 or with a trailing blank.
    for (int i = 1; i <= 103; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pse[i].symbol.length, 2);
        EXPECT_NE(pse[i].symbol.chars[1], ' ');
    }
}

TEST_F(SuppliedPseDat, EveryElementIsConsistent) {
    for (int z = 1; z <= 103; ++z) {
        SCOPED_TRACE(z);
        const elementdaten& e = pse[z];
        EXPECT_EQ(e.ordnungszahl, z);
        EXPECT_EQ(e.reserviert, 0);
        ASSERT_GE(e.isotopenzahl, 1);
        ASSERT_LE(e.isotopenzahl, 10);
        long double weighted = 0, sum = 0;
        for (int j = 1; j <= e.isotopenzahl; ++j) {
            const isotop& iso = e.isotope[j];
            if (j > 1) {
                EXPECT_LT(e.isotope[j - 1].massenzahl, iso.massenzahl);
            }
            EXPECT_GT(ld(iso.haeufigkeit), 0.0L);
            EXPECT_NEAR(ld(iso.masse), iso.massenzahl, 0.2L);
            weighted += ld(iso.masse) * ld(iso.haeufigkeit);
            sum += ld(iso.haeufigkeit);
        }
        EXPECT_NEAR(sum, 1.0L, 0.001L);
        // The atomic weight is the abundance-weighted isotope mass; published weights
        // and compositions differ by up to about 0.03 u (Mo, Pb).
        EXPECT_NEAR(weighted, ld(e.atommasse), 0.05L);
        for (int j = e.isotopenzahl + 1; j <= 10; ++j) {
            EXPECT_EQ(e.isotope[j], isotop{}) << "unused slot " << j;
        }
    }
}

TEST_F(SuppliedPseDat, RecordZeroAndSpareRecordsAreAsInitialised) {
    auto fresh = std::make_unique<PseTabelle>();
    pseinit(*fresh);
    for (int i = 0; i <= 120; i = (i == 0 ? 104 : i + 1)) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(pse[i].symbol.empty());
        EXPECT_EQ(pse[i].ordnungszahl, i);
        EXPECT_EQ(pse[i].isotopenzahl, 0);
        EXPECT_EQ(pse[i], (*fresh)[i]);
    }
}

}  // namespace
}  // namespace molarix
