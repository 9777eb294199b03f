#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_support.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

// Chlorine alone: 35Cl 75.76 %, 37Cl 24.24 %.
PseTabelle chlorineTable() {
    PseTabelle t;
    pseinit(t);
    t[17].symbol.assign("Cl");
    t[17].atommasse = 35.45L;
    t[17].isotopenzahl = 2;
    t[17].isotope[1] = {35, Real48(34.96885268L), Real48(0.7576L)};
    t[17].isotope[2] = {37, Real48(36.96590259L), Real48(0.2424L)};
    return t;
}

TEST(CliVergleich, JsonRowsAndFit) {
    CliFolder dir;
    psespeichern(chlorineTable(), dir.path("PSE.DAT"));
    auto r = dir.run("--json vergleich Cl 35:50 37:16");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["molmasse"].get<double>(), Real48(35.45L).toDouble());
    EXPECT_NEAR(j["mittelmasse"].get<double>(), (35.0 * 50 + 37.0 * 16) / 66, 1e-9);
    const auto& rows = j["zeilen"];
    ASSERT_EQ(rows.size(), 3u);
    // Observed on a scale of 50 becomes 100; the pattern's second peak is 24.24/75.76.
    const double second = 0.2424 / 0.7576 * 100;
    EXPECT_EQ(rows[0]["exp_masse"].get<double>(), 35.0);
    EXPECT_DOUBLE_EQ(rows[0]["exp_haeufigkeit"].get<double>(), 100.0);
    EXPECT_NEAR(rows[0]["sim_masse"].get<double>(), 34.96885268, 1e-9);
    EXPECT_EQ(rows[1]["exp_masse"].get<double>(), 0.0);
    EXPECT_EQ(rows[1]["sim_haeufigkeit"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(rows[2]["exp_haeufigkeit"].get<double>(), 32.0);
    EXPECT_NEAR(rows[2]["sim_haeufigkeit"].get<double>(), second, 1e-6);
    EXPECT_NEAR(j["abweichung"].get<double>(), (32 - second) * (32 - second), 1e-9);
}

TEST(CliVergleich, TextShowsTheComparisonTable) {
    CliFolder dir;
    psespeichern(chlorineTable(), dir.path("PSE.DAT"));
    auto r = dir.run("vergleich Cl");
    ASSERT_EQ(r.status, 0) << r.err;
    const double second = 0.2424 / 0.7576 * 100;
    char sum[32];
    std::snprintf(sum, sizeof sum, "%.2f", 10000 + second * second);
    EXPECT_EQ(r.out,
              // Each column as wide as its longest text, the cells as the page shows them.
              "Exp.    0.0       Sim.     35.5 Diff.\n"
              " 1      0.0   0.0   35.0 100.0  -100.00\n"
              " 2      0.0   0.0    0.0   0.0     0.00\n"
              " 3      0.0   0.0   37.0  32.0   -32.00\n"
              "                                " +
                  std::string(sum) + "\n");
}

TEST(CliVergleich, RefusalsGoToStderr) {
    CliFolder dir;
    psespeichern(chlorineTable(), dir.path("PSE.DAT"));
    struct Case {
        const char* args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"vergleich H2o", 1, "H2o\n  ^\n"},
        {"vergleich Hä2o", 1, "Hä2o\n   ^\n"},  // Latin-1 inside, one position per letter
        {"vergleich Cl 35:0", 2, "Ungültiger Peak: 35:0 (MASSE:HAEUFIGKEIT, beide größer als 0)\n"},
        {"vergleich Cl 35", 2, "Ungültiger Peak: 35 (MASSE:HAEUFIGKEIT, beide größer als 0)\n"},
        {"vergleich Cl 3x:5", 2, "Ungültiger Peak: 3x:5 (MASSE:HAEUFIGKEIT, beide größer als 0)\n"},
        {"vergleich", 2, "Aufruf: molarix-cli vergleich FORMEL [MASSE:HAEUFIGKEIT ...]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = dir.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.empty());
    }
    std::string many = "vergleich Cl";
    for (int i = 1; i <= 301; ++i) many += " " + std::to_string(i) + ":1";
    auto r = dir.run(many);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Mehr als 300 beobachtete Peaks\n");
}

TEST(CliVergleich, MissingDataIsNamedAndThePatternCoversTheEntriesBefore) {
    CliFolder dir;
    psespeichern(chlorineTable(), dir.path("PSE.DAT"));
    auto r = dir.run("--json vergleich ClXx 35:100");
    // The comparison as the program computes it, the missing element named beside it, and
    // the command fails.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "Fehlende Daten: Die Daten zu diesem Element fehlen! (Xx)\n");
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["zeilen"].size(), 3u);
    EXPECT_EQ(j["fehlende"], nlohmann::json({"Xx"}));
    // A complete comparison has no such field.
    EXPECT_FALSE(
        nlohmann::json::parse(dir.run("--json vergleich Cl2 70:100").out).contains("fehlende"));
}

// Observed 66, 68 and 70 against Cl2: the observed base lies 4 rows below the calculated
// one, so the pattern moves down 4 rows and its peaks at 71.9 and 73.9 take part in the
// table, and in the sum, on rows 7 and 9.
TEST(CliVergleich, TheShiftCountsIntoTheRows) {
    CliFolder dir;
    psespeichern(chlorineTable(), dir.path("PSE.DAT"));
    const auto pattern = nlohmann::json::parse(dir.run("--json muster Cl2").out)["peaks"];
    ASSERT_EQ(pattern.size(), 3u);
    const auto r = dir.run("--json vergleich Cl2 66:2 68:10 70:100");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto j = nlohmann::json::parse(r.out);
    const auto& rows = j["zeilen"];
    ASSERT_EQ(rows.size(), 9u);
    for (const auto& [row, peak] : {std::pair{4, 0}, std::pair{6, 1}, std::pair{8, 2}}) {
        EXPECT_EQ(rows[row]["sim_masse"], pattern[peak]["masse"]);
        EXPECT_EQ(rows[row]["sim_haeufigkeit"], pattern[peak]["haeufigkeit"]);
    }
    const double second = pattern[1]["haeufigkeit"].get<double>();
    const double third = pattern[2]["haeufigkeit"].get<double>();
    EXPECT_NEAR(j["abweichung"].get<double>(), 2 * 2 + 10 * 10 + second * second + third * third,
                1e-6);
    EXPECT_FALSE(j.contains("weggelassen_exp"));

    const auto text = dir.run("vergleich Cl2 66:2 68:10 70:100");
    EXPECT_NE(text.out.find("\n 7      0.0   0.0   71.9  64.0"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n 9      0.0   0.0   73.9"), std::string::npos) << text.out;
}

// An observed peak whose row lies beyond the 250th takes no part, and says so.
TEST(CliVergleich, APeakBeyondTheRowsIsReported) {
    CliFolder dir;
    psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
    const auto r = dir.run("--json vergleich C 12:100 272:50");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "Der Vergleich fasst nur 250 Zeilen; nicht verglichen: beobachtete Peaks 272\n");
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["zeilen"].size(), 250u);
    EXPECT_EQ(j["weggelassen_exp"], nlohmann::json::array({272.0}));
    EXPECT_FALSE(j.contains("weggelassen_sim"));
    // The pattern moved beyond the rows by the shift is reported as well.
    const auto shifted = dir.run("vergleich C 12:10 272:100");
    EXPECT_EQ(shifted.status, 0);
    EXPECT_EQ(shifted.err,
              "Der Vergleich fasst nur 250 Zeilen; nicht verglichen: beobachtete Peaks 272\n"
              "Der Vergleich fasst nur 250 Zeilen; nicht verglichen: 2 berechnete Peaks von 12.0 "
              "bis 13.0\n");
}

}  // namespace
}  // namespace molarix
