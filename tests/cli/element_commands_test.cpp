/*
 * Tests the element and pruefen commands and the tool's file errors. Each test writes a small
 * element table with psespeichern into a fresh CliFolder, runs the tool there and checks the exit
 * status, stdout and stderr. Because the table is built anew in every test, no run depends on a
 * file left by another.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "cli_support.h"

namespace molarix {
namespace {

using test::CliFolder;

// Carbon has two isotopes, and oxygen has one whose abundance of 0.9 falls short of 1, so pruefen
// reports element 8 as inconsistent; every other element keeps what pseinit gives it.
PseTabelle smallTable() {
    PseTabelle t;
    pseinit(t);
    t[6].symbol.assign(" C");
    t[6].atommasse = 12.011L;
    t[6].isotopenzahl = 2;
    t[6].isotope[1] = {12, Real48(12.0L), Real48(0.9893L)};
    t[6].isotope[2] = {13, Real48(13.0033548378L), Real48(0.0107L)};
    t[8].symbol.assign(" O");
    t[8].isotopenzahl = 1;
    t[8].isotope[1] = {16, Real48(15.9949L), Real48(0.9L)};  // inconsistent on purpose
    return t;
}

TEST(CliElement, JsonCarriesTheStoredValues) {
    CliFolder dir;
    psespeichern(smallTable(), dir.path("PSE.DAT"));
    auto r = dir.run("--json element 6");
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["ordnungszahl"], 6);
    EXPECT_EQ(j["symbol"], " C");
    // Exact equality holds because the expected value goes through the same Real48 conversion as
    // the stored one.
    EXPECT_EQ(j["atommasse"].get<double>(), Real48(12.011L).toDouble());
    ASSERT_EQ(j["isotope"].size(), 2u);
    EXPECT_EQ(j["isotope"][1]["massenzahl"], 13);
    EXPECT_EQ(j["isotope"][0]["haeufigkeit"].get<double>(), Real48(0.9893L).toDouble());
}

TEST(CliElement, TextShowsThePageFormatsAndPseOptionPicksTheFile) {
    CliFolder dir;
    psespeichern(smallTable(), dir.path("andere.dat"));
    auto r = dir.run("--pse andere.dat element 6");
    ASSERT_EQ(r.status, 0) << r.err;
    // The symbol's leading space shows as two spaces after "SY:".
    EXPECT_NE(r.out.find("OZ: 6  SY:  C  Masse:  12.011000  Zahl der Isotope: 2"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("12   12.000000    0.98930000"), std::string::npos) << r.out;
}

TEST(CliPruefen, ReportsTheFirstInconsistentElement) {
    CliFolder dir;
    psespeichern(smallTable(), dir.path("PSE.DAT"));
    auto r = dir.run("--json pruefen");
    // The inconsistent file fails the check, so that a script can test it.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["ergebnis"], 8);
    EXPECT_EQ(dir.run("pruefen").status, 1);
}

TEST(CliErrors, FileErrorsGoToStderrWithNonZeroStatus) {
    CliFolder dir;
    auto missing = dir.run("--pse PSE.DAT element 1");
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.err, "Datei nicht gefunden\n");
    EXPECT_TRUE(missing.out.empty());

    psespeichern(smallTable(), dir.path("PSE.DAT"));
    // Cutting the file to 20811 bytes leaves it too short for a whole table, so reading runs past
    // its end.
    ASSERT_EQ(::truncate(dir.path("PSE.DAT").c_str(), 20811), 0);
    auto shortFile = dir.run("pruefen");
    EXPECT_NE(shortFile.status, 0);
    EXPECT_EQ(shortFile.err, "Lesen nach Dateiende (EOF)\n");

    // The complete file is written again, so that this failure comes from the number 121 and not
    // from the cut file.
    psespeichern(smallTable(), dir.path("PSE.DAT"));
    auto badNumber = dir.run("element 121");
    EXPECT_NE(badNumber.status, 0);
    EXPECT_NE(badNumber.err.find("121"), std::string::npos);
}

}  // namespace
}  // namespace molarix
