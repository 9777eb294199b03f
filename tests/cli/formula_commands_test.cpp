#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"
#include "engine/isotopes/isotope_pattern.h"
#include "engine/isotopes/peak_list.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

class CliFormula : public ::testing::Test {
  protected:
    void SetUp() override { psespeichern(testing::fixturePse(), dir.path("PSE.DAT")); }
    CliFolder dir;
};

TEST_F(CliFormula, MolmasseJsonCarriesTheComposition) {
    auto r = dir.run("--json molmasse CH3COOH");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["formel"], "CH3COOH");
    const double m = 2 * 12.011 + 4 * 1.008 + 2 * 15.999;
    EXPECT_NEAR(j["molmasse"].get<double>(), m, 1e-9);
    ASSERT_EQ(j["teile"].size(), 6u);
    EXPECT_EQ(j["teile"][1]["symbol"], " H");
    EXPECT_EQ(j["teile"][1]["oz"], 1);
    EXPECT_EQ(j["teile"][1]["anzahl"], 3);
    EXPECT_EQ(j["teile"][1]["anzahlreal"].get<double>(), 3.0);
    EXPECT_NEAR(j["teile"][1]["anteil"].get<double>(), 3 * 1.008 / m, 1e-11);
    EXPECT_EQ(j["teile"][5]["symbol"], " H");
}

TEST_F(CliFormula, MolmasseTextIsTheAnalysisGrid) {
    auto r = dir.run("molmasse H2O");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Molmasse     18.015\n"
              "   H           O\n"
              "    2           1\n"
              "  11.191      88.809\n"
              "Monoisotopisch 18.010565\n");
}

TEST_F(CliFormula, RejectedFormulaPrintsItsMarkerLine) {
    for (const char* command : {"molmasse", "muster", "--json muster"}) {
        SCOPED_TRACE(command);
        auto r = dir.run(std::string(command) + " HeeHee");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "HeeHee\n  ^  ^\n");
        // With --json the same message is also the one object on the output.
        if (std::string(command).rfind("--json", 0) == 0) {
            EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json({{"fehler", "HeeHee\n  ^  ^"}}));
        } else {
            EXPECT_TRUE(r.out.empty());
        }
    }
}

TEST_F(CliFormula, LatinOneCharactersSurviveTheRoundTrip) {
    // 'ä' is an "other" character: it stays in the symbol, which is then not found.
    auto r = dir.run("--json molmasse 'CäH2'");
    EXPECT_EQ(r.status, 1) << r.err;  // "Cä" is no element
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["formel"], "CäH2");
    EXPECT_EQ(j["teile"][0]["symbol"], "Cä");
    EXPECT_EQ(j["teile"][0]["oz"], 0);
}

TEST_F(CliFormula, MusterMatchesTheEngine) {
    // The command is the engine's pattern, value for value.
    FormulaState fs;
    setFormula(fs, "C6H12O6");
    formelleeren(fs);
    const PseTabelle pse = testing::fixturePse();
    formelzerlegen(fs, pse);
    IsotopeState iso;
    isotopenmuster(iso, fs, pse);

    auto r = dir.run("--json muster C6H12O6");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["peaks"].size(), static_cast<std::size_t>(peakCount(iso.peaktabelle)));
    for (int i = 1; i <= peakCount(iso.peaktabelle); ++i) {
        EXPECT_EQ(j["peaks"][i - 1]["masse"].get<double>(), iso.peaktabelle[i].masse.toDouble());
        EXPECT_EQ(j["peaks"][i - 1]["haeufigkeit"].get<double>(),
                  static_cast<double>(iso.peaktabelle[i].haeufigkeit));
    }
    EXPECT_TRUE(j["fehlende"].empty());

    auto text = dir.run("muster C6H12O6");
    ASSERT_EQ(text.status, 0) << text.err;
    std::string lines;
    for (int i = 1; i <= peakCount(iso.peaktabelle); ++i) {
        lines += peakListLine(i, iso.peaktabelle[i]) + "\n";
    }
    EXPECT_EQ(text.out, lines);
    EXPECT_EQ(text.out.substr(0, 25), " 1:  180.063  100.000000\n");
}

TEST_F(CliFormula, MusterReportsMissingDataAndSkipsFractions) {
    auto missing = dir.run("--json muster H2XxQq");
    EXPECT_EQ(missing.status, 1) << missing.err;  // the pattern lacks two elements
    const auto j = nlohmann::json::parse(missing.out);
    EXPECT_EQ(j["fehlende"], nlohmann::json({"Xx", "Qq"}));
    EXPECT_EQ(j["peaks"].size(), 2u);  // H2 alone: no deuterium and one

    auto text = dir.run("muster XxH2");
    EXPECT_EQ(text.status, 1);
    EXPECT_TRUE(text.out.empty());
    EXPECT_NE(text.err.find("Fehlende Daten"), std::string::npos);
    EXPECT_NE(text.err.find("Xx"), std::string::npos);

    // Fractional counts: no pattern, as on the molecule page.
    auto fraction = dir.run("--json muster C1.5H4");
    ASSERT_EQ(fraction.status, 0) << fraction.err;
    EXPECT_TRUE(nlohmann::json::parse(fraction.out)["peaks"].empty());
}

TEST_F(CliFormula, PatternTooLargeIsAnError) {
    auto r = dir.run("muster C99999999");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err, std::string(kTooManyPeaks) + "\n");
    EXPECT_TRUE(r.out.empty());
}

// The monoisotopic mass: each atom with its element's most abundant isotope (carbon 12,
// hydrogen 1, oxygen 16 of the fixture), as its own field and its own line.
TEST_F(CliFormula, MolmasseGivesTheMonoisotopicMass) {
    const auto r = dir.run("--json molmasse C6H12O6");
    ASSERT_EQ(r.status, 0) << r.err;
    const double expected = 6 * 12.0 + 12 * 1.00782503207 + 6 * 15.99491461956;
    EXPECT_NEAR(nlohmann::json::parse(r.out)["monoisotopisch"].get<double>(), expected, 1e-9);
    const auto text = dir.run("molmasse C6H12O6");
    EXPECT_NE(text.out.find("\nMonoisotopisch 180.063388\n"), std::string::npos) << text.out;

    // Calcium has no isotopes in the fixture: no monoisotopic mass, and why.
    const auto calcium = dir.run("--json molmasse CaCl2");
    EXPECT_EQ(calcium.status, 1) << calcium.err;
    EXPECT_TRUE(nlohmann::json::parse(calcium.out)["monoisotopisch"].is_null());
    EXPECT_EQ(nlohmann::json::parse(calcium.out)["fehlende"], nlohmann::json({"Ca"}));
    const auto calciumText = dir.run("molmasse CaCl2");
    EXPECT_EQ(calciumText.status, 1);
    EXPECT_NE(calciumText.out.find("\nMonoisotopisch -\n"), std::string::npos) << calciumText.out;
    EXPECT_EQ(calciumText.err, "Fehlende Daten: Die Daten zu diesem Element fehlen! (Ca)\n");
}

// A missing element no longer passes for success: the result as the program computes it,
// the element named (on the error stream, with --json in "fehlende"), and status 1.
TEST_F(CliFormula, MissingElementsFailWithTheResultStillPrinted) {
    const std::string damaged =
        MOLARIX_SOURCE_DIR "/tests/engine/isotopes/data/ordnungszahl-121.dat";
    const std::string missing = "Fehlende Daten: Die Daten zu diesem Element fehlen! ";
    struct Case {
        std::string args;
        std::string outStart;  // the beginning of the output
        std::string err;
        nlohmann::json fehlende;  // with --json
    } cases[] = {
        {"molmasse Xx2O", "Molmasse     15.999\n", missing + "(Xx)\n", {"Xx"}},
        {"molmasse XxH2Qq",
         "Molmasse      2.016\n",
         missing + "(Xx)\n" + missing + "(Qq)\n",
         {"Xx", "Qq"}},
        // Calcium has no isotope data in the fixture; "H)" is no symbol; "Ca(" is read as Ca.
        {"molmasse 'Ca(OH)2'",
         "Molmasse     56.077\n",
         missing + "(Ca)\n" + missing + "(H))\n" +
             "Symbol \"Ca(\" auf 2 Zeichen gekürzt: gelesen als \"Ca\"\n",
         {"Ca", "H)"}},
        // A damaged file whose hydrogen record carries atomic number 121.
        {"--pse '" + damaged + "' molmasse H2O",
         "Molmasse     15.999\n",
         missing + "(H)\n",
         {" H"}},
        {"muster H2Xx", " 1:", missing + "(Xx)\n", {"Xx"}},
        {"vergleich H2Xx 2:100", "Exp.", missing + "(Xx)\n", {"Xx"}},
        {"fragment CXx --masse 24 --bereich 1-2 --bereich 0-1",
         "   24.022 :  0.02 :  C2",
         missing + "(Xx)\n",
         {"Xx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto text = dir.run(c.args);
        EXPECT_EQ(text.status, 1);
        EXPECT_EQ(text.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(text.err, c.err);
        const auto json = dir.run("--json " + c.args);
        EXPECT_EQ(json.status, 1);
        EXPECT_EQ(nlohmann::json::parse(json.out)["fehlende"], c.fehlende) << json.out;
    }
    // Complete results keep status 0; molmasse and muster always carry "fehlende".
    for (const char* args : {"molmasse H2O", "muster H2O"}) {
        SCOPED_TRACE(args);
        const auto r = dir.run(std::string("--json ") + args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(nlohmann::json::parse(r.out)["fehlende"], nlohmann::json::array());
    }
}

// The flat scanner keeps 10 characters of a piece and 2 of a symbol. The program keeps
// that; the command line says it, and a count that the cut changed fails the command.
TEST_F(CliFormula, TheScannersCutsAreSaid) {
    const std::string count =
        "Formelstück \"C2147483648\" auf 10 Zeichen gekürzt: gelesen als \"C214748364\"";
    const std::string zero =
        "Formelstück \"C00000000001\" auf 10 Zeichen gekürzt: gelesen als \"C000000000\"";
    const std::string symbol = "Symbol \"Cl(\" auf 2 Zeichen gekürzt: gelesen als \"Cl\"";
    struct Case {
        const char* args;
        int status;
        std::string err;
        std::vector<std::string> hinweise;
    } cases[] = {
        {"molmasse C2147483648", 1, count + "\n", {count}},
        {"molmasse C00000000001", 1, zero + "\n", {zero}},
        {"muster C00000000001",
         1,
         zero + "\nKein Isotopenmuster: jede Anzahl der Formel ist 0\n",
         {zero}},
        {"vergleich C00000000001H 1:100", 1, zero + "\n", {zero}},
        {"fragment C2147483648H --masse 2", 1, count + "\n", {count}},
        // A symbol cut alone changes no count: said, and the result stands.
        {"molmasse 'Cl(2'", 0, symbol + "\n", {symbol}},
        {"muster 'Cl(2'", 0, symbol + "\n", {symbol}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto text = dir.run(c.args);
        EXPECT_EQ(text.status, c.status);
        EXPECT_EQ(text.err.substr(0, c.err.size()), c.err);
        const auto json = dir.run(std::string("--json ") + c.args);
        EXPECT_EQ(json.status, c.status);
        EXPECT_EQ(nlohmann::json::parse(json.out)["hinweise"], nlohmann::json(c.hinweise));
    }
    // Nothing cut (a piece of 10 characters), no "hinweise".
    EXPECT_FALSE(
        nlohmann::json::parse(dir.run("--json molmasse C999999999").out).contains("hinweise"));
}

}  // namespace
}  // namespace molarix
