/*
 * Runs the command-line "ansatz" command (the batch planner) in a temporary folder against the
 * fixture element table and checks its JSON, its text grid, its exit status and its error stream.
 * Each test writes the table as PSE.DAT before any run, so every command finds its element file
 * there. Values computed through Real48 arithmetic are compared within kTolerance, and values that
 * only pass through are compared exactly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "cli_support.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

constexpr double kTolerance = 1e-9;

class CliAnsatz : public ::testing::Test {
  protected:
    // Runs before each test, so every CliFolder starts with the same element file.
    void SetUp() override { psespeichern(testing::fixturePse(), dir.path("PSE.DAT")); }
    CliFolder dir;
};

TEST_F(CliAnsatz, JsonGivesTheWorkedExample) {
    auto r = dir.run(
        "--json ansatz --zeile '2 H2 + O2' --zeile '2 H2O' --ausbeute 2=0.9 --einwaage 1=4.032 "
        "--dichte 3=0.998 --konz 1=2");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    auto s = nlohmann::json::parse(r.out)["substanzen"];
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["formeltext"], "H2");
    EXPECT_EQ(s[2]["formeltext"], "H2O");
    EXPECT_EQ(s[2]["zeile"], 2);
    EXPECT_EQ(s[0]["stoech"], 2.0);
    EXPECT_EQ(s[0]["einwaage"].get<double>(), Real48(4.032L).toDouble());
    EXPECT_NEAR(s[1]["einwaage"].get<double>(), 31.998, kTolerance);
    EXPECT_NEAR(s[2]["einwaage"].get<double>(), 18.015 * 2 * 0.9, kTolerance);
    EXPECT_NEAR(s[2]["molmenge"].get<double>(), 1.8, kTolerance);
    EXPECT_NEAR(s[2]["volumen"].get<double>(), 32.427 / 0.998, kTolerance);
    EXPECT_NEAR(s[0]["volumen"].get<double>(), 4.032 / 2 / 2.016, kTolerance);  // konz wins
    // O2 is given neither a density nor a concentration, so it has no volume (null) and its
    // density reads 0.
    EXPECT_TRUE(s[1]["volumen"].is_null());
    EXPECT_EQ(s[1]["dichte"], 0.0);
}

// The formula texts are Latin-1 inside; the JSON carries them as UTF-8.
TEST_F(CliAnsatz, FormulaTextsTravelAsLatin1) {
    auto r = dir.run("--json ansatz --zeile 'HClÖ'");  // symbol text 'ClÖ': the symbol is 'Cl'
    ASSERT_EQ(r.status, 0) << r.err;
    auto s = nlohmann::json::parse(r.out)["substanzen"];
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["formeltext"], "HClÖ");
    // The Ö adds nothing to the mass: only H and Cl count.
    EXPECT_NEAR(s[0]["molgewicht"].get<double>(), 1.008 + 35.45, kTolerance);
}

TEST_F(CliAnsatz, TextShowsThePlannerGrid) {
    // H2 at 0.3 mol with stoichiometry 2 sets 0.15 mol for O2, which is 0.15 * 31.998 = 4.800 g.
    // H2 comes to 0.3 * 2.016 = 0.605 g and 0.605 / 0.5 = 1.210 as its volume.
    auto r = dir.run("ansatz --zeile 'O2 + 2 H2' --molmenge 2=0.3 --dichte 2=0.5");
    ASSERT_EQ(r.status, 0) << r.err;
    const char* rows[] = {
        "                  O2        H2\n",
        "Einwaage       4.800     0.605\n",
        "Molmenge       0.150     0.300\n",
        "Dichte                   0.500\n",
        "Konz.[M/l]\n",
        "Volumen                  1.210\n",
    };
    // Each row is looked for anywhere in the output, so the spacing within a row is fixed but the
    // order of rows is not.
    for (const char* row : rows) EXPECT_NE(r.out.find(row), std::string::npos) << row << r.out;
}

TEST_F(CliAnsatz, ErrorsGoToStderrWithNonZeroStatus) {
    struct Case {
        const char* args;
        int status;
        const char* err;  // a part of stderr
    } cases[] = {
        {"ansatz", 2, "Aufruf: molarix-cli ansatz"},
        {"ansatz --zeile H2 --einwaage 1=1,5", 2, "Ungültige Angabe: --einwaage 1=1,5"},
        {"ansatz --zeile H2 --einwaage 1=1 --molmenge 1=1", 2, "Nur eine Angabe"},
        {"ansatz --zeile H2 --ausbeute 11=1", 2, "Ausbeute nur für die Zeilen 2 bis 5"},
        {"ansatz --zeile H2 --einwaage 70=1", 1, "Bereichsüberschreitung\n"},
        {"ansatz --zeile H2 --dichte 0=1", 1, "Bereichsüberschreitung\n"},
        {"ansatz --zeile 'O2 + 0 H2' --einwaage 2=1", 1, "Gleitkommadivision durch Null\n"},
        {"ansatz --zeile '0 H2'", 1, "Fehler bei Gleitkomma-Operation\n"},
        {"ansatz --zeile H2 --ausbeute 2=1e39", 1, "Überlauf bei Gleitkomma-Operation\n"},
    };
    // Status 2 marks refused arguments and status 1 a failed calculation; in either case nothing
    // reaches stdout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto r = dir.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(CliAnsatz, PiecesBeyond64AreReportedAndLeftOut) {
    std::string line = "H2";
    for (int k = 1; k < 23; ++k) line += "+H2";
    const std::string zeile = " --zeile '" + line + "'";
    auto r = dir.run("--json ansatz" + zeile + zeile + zeile + " --einwaage 64=2.016");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Der Ansatz fasst nur 64 Substanzen; 5 weitere wurden weggelassen.\n");
    auto s = nlohmann::json::parse(r.out)["substanzen"];
    ASSERT_EQ(s.size(), 64u);
    EXPECT_NEAR(s[0]["einwaage"].get<double>(), 2.016, kTolerance);
    EXPECT_EQ(s[63]["zeile"], 3);
}

// What the batch's substances lack is said, each finding naming its substance (on the
// error stream and, with --json, in "hinweise"); the grid is printed as the planner shows
// it, and a missing element or a cut count or formula fails the command.
TEST_F(CliAnsatz, IncompleteSubstancesAreNamed) {
    // 16 * "C2H4" is 64 characters, over the 60 the planner keeps, so the message quotes the first
    // 60.
    const std::string longFormula = [] {
        std::string f;
        for (int i = 0; i < 16; ++i) f += "C2H4";
        return f;
    }();
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--zeile 'H2 + O2' --zeile '2 H2Xx'", 1,
         "Substanz 3 \"H2Xx\": Fehlende Daten: Die Daten zu diesem Element fehlen! (Xx)\n"},
        {"--zeile 'O2 + 2 C00000000001H4'", 1,
         "Substanz 2 \"C00000000001H4\": Formelstück \"C00000000001\" auf 10 Zeichen gekürzt: "
         "gelesen als \"C000000000\"\n"},
        {"--zeile '" + longFormula + "'", 1,
         "Substanz 1 \"" + longFormula.substr(0, 60) + "\": \"" + longFormula +
             "\" auf 60 Zeichen gekürzt\n"},
        {"--zeile 'Cl(2 + H2'", 0,
         "Substanz 1 \"Cl(2\": Symbol \"Cl(\" auf 2 Zeichen gekürzt: gelesen als \"Cl\"\n"},
    };
    // Each case runs as text and as JSON. The JSON "hinweise" holds the stderr line without its
    // newline, and the text output still starts with the grid's blank heading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto text = dir.run("ansatz " + c.args);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.err, c.err);
        EXPECT_EQ(text.out.substr(0, 8), "        ");
        const auto json = dir.run("--json ansatz " + c.args);
        EXPECT_EQ(json.status, c.status);
        std::string hinweis = c.err;
        hinweis.pop_back();
        EXPECT_EQ(nlohmann::json::parse(json.out)["hinweise"], nlohmann::json({hinweis}));
    }
    // A batch with no findings has no "hinweise" key at all.
    EXPECT_FALSE(
        nlohmann::json::parse(dir.run("--json ansatz --zeile 'H2 + O2'").out).contains("hinweise"));
}

// Values typed into the grid go through the planner's own rule (werteintragen): a density
// clears the concentration and the other way round, whichever comes last.
TEST_F(CliAnsatz, DensityAndConcentrationReplaceEachOther) {
    struct Case {
        const char* options;
        double dichte, konzentration;
    } cases[] = {
        {"--konz 1=2 --dichte 1=1.2", 1.2, 0.0},
        {"--dichte 1=1.2 --konz 1=2", 0.0, 2.0},
        {"--dichte 1=1.2 --konz 2=2", 1.2, 0.0},
    };
    // Whichever of density and concentration comes last for a substance clears the other. A value
    // given for substance 2 leaves substance 1 alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto r =
            dir.run(std::string("--json ansatz --zeile 'H2 + O2' --einwaage 1=2 ") + c.options);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto s = nlohmann::json::parse(r.out)["substanzen"][0];
        EXPECT_NEAR(s["dichte"].get<double>(), c.dichte, kTolerance);
        EXPECT_NEAR(s["konzentration"].get<double>(), c.konzentration, kTolerance);
        EXPECT_NEAR(s["einwaage"].get<double>(), 2.0, kTolerance);
    }
}

}  // namespace
}  // namespace molarix
