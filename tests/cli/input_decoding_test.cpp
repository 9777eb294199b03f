// Arguments and lines of input from outside: valid UTF-8 is read as UTF-8, anything else
// byte for byte as Latin-1 (an 8-bit terminal), and no byte takes its neighbours with it.
// Every text the tool writes is UTF-8.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_support.h"
#include "engine/core/text8.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

class CliDecoding : public ::testing::Test {
  protected:
    void SetUp() override { psespeichern(testing::fixturePse(), dir.path("PSE.DAT")); }
    CliFolder dir;
};

TEST_F(CliDecoding, FormulaArgumentsAsTheyArrive) {
    struct Case {
        const char* name;
        const char* arg;  // shell words; printf's octal escapes make the bytes
        const char* formel;
        std::vector<std::string> symbole;
    } cases[] = {
        {"Latin-1 byte keeps the O2", "\"$(printf 'H\\344O2')\"", "H\u00e4O2", {"H\u00e4", " O"}},
        {"lead byte without continuation",
         "\"$(printf 'H\\303O2')\"",
         "H\u00c3O2",
         {"H\u00c3", " O"}},
        {"UTF-8 umlaut", "'H\u00e4O2'", "H\u00e4O2", {"H\u00e4", " O"}},
        {"lone continuation byte", "\"$(printf 'H\\200O2')\"", "H\u0080O2", {"H\u0080", " O"}},
        {"4-byte character is one '?'", "'H\U0001F600O2'", "H?O2", {"H?", " O"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = dir.run(std::string("--json molmasse ") + c.arg);
        // The unknown symbol is named, and the missing element fails the command.
        EXPECT_EQ(r.status, 1) << r.err;
        const auto j = nlohmann::json::parse(r.out);
        EXPECT_EQ(j["formel"], c.formel);
        EXPECT_EQ(j["fehlende"], nlohmann::json({c.symbole[0]}));
        ASSERT_EQ(j["teile"].size(), c.symbole.size());
        for (std::size_t i = 0; i < c.symbole.size(); ++i) {
            EXPECT_EQ(j["teile"][i]["symbol"], c.symbole[i]);
        }
        // The O2 is still there: oxygen's 2 * 15.999 and nothing for the unknown symbol.
        EXPECT_NEAR(j["molmasse"].get<double>(), 2 * 15.999, 1e-9);
    }
}

TEST_F(CliDecoding, ReactionLineKeepsItsPlus) {
    // The Latin-1 byte stays in its own piece; that piece has no known element (molar mass
    // 0), so the planner's list ends before it, which is reported.
    const auto r = dir.run("--json ansatz --zeile \"$(printf 'O2 + N2\\344 + H2')\"");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = nlohmann::json::parse(r.out)["substanzen"];
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]["formeltext"], "O2");
    EXPECT_EQ(r.err,
              "Der Ansatz endet vor \"N2\u00e4\" (Zeile 1, Molmasse 0); 2 Substanzen wurden "
              "weggelassen.\n");
    // With the mass given for a substance that is not in the list, nothing is calculated.
    const auto anchored = dir.run("ansatz --zeile \"$(printf 'N2\\344 + O2')\" --einwaage 1=28");
    EXPECT_EQ(anchored.status, 1);
    EXPECT_NE(anchored.err.find("--einwaage 1=28: keine Substanz an Position 1 (der Ansatz hat 0)"),
              std::string::npos)
        << anchored.err;
}

TEST_F(CliDecoding, LinesOfInputAsTheyArrive) {
    dir.write("in.txt", "H\xe4O2\nH\xc3\xa4O2\n");
    const auto r = dir.run("--json molmasse - < in.txt");
    EXPECT_EQ(r.status, 1) << r.err;  // "Hä" is no element
    const std::size_t nl = r.out.find('\n');
    for (const std::string& line : {r.out.substr(0, nl), r.out.substr(nl + 1)}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(nlohmann::json::parse(line)["formel"], "H\u00e4O2");
    }
}

// Every text the tool writes is UTF-8, also where it repeats what it was given or shows a
// symbol of the element file.
TEST_F(CliDecoding, EverythingWrittenIsUtf8) {
    PseTabelle pse = testing::fixturePse();
    pse[1].symbol.assign("\xe4");          // a Latin-1 byte in a symbol of the file
    pse[6].isotope[1].haeufigkeit = 0.5L;  // carbon no longer adds up to 1
    pse[6].symbol.assign(
        "\xc4"
        "C");
    psespeichern(pse, dir.path("latin.dat"));
    const char* commands[] = {
        "--json --pse latin.dat element 1",
        "--pse latin.dat element 1",
        "--pse latin.dat pruefen",
        "element \"$(printf '\\344')\"",
        "--json element \"$(printf '1\\344')\"",
        "vergleich Cl \"$(printf '3\\344:5')\"",
        "fragment \"$(printf 'C\\344')\" --masse 12",
        "--json fragment \"$(printf 'C\\344')\" --masse 12",
        "\"$(printf 'gibt\\344')\"",
        "muster \"$(printf 'H\\344o')\"",
        "--json muster \"$(printf 'H\\344o')\"",
        "ansatz --zeile \"$(printf 'H2 + O\\344')\" --dichte \"$(printf '2=1\\344')\"",
        "fragment CH --masse 12 --bereich \"$(printf '0-\\3445')\"",
    };
    for (const char* args : commands) {
        SCOPED_TRACE(args);
        const auto r = dir.run(args);
        EXPECT_NE(r.status, -1);
        EXPECT_TRUE(isUtf8(r.out)) << r.out;
        EXPECT_TRUE(isUtf8(r.err)) << r.err;
        EXPECT_FALSE(r.out.empty() && r.err.empty());
        if (std::string(args).find("--json") != std::string::npos) {
            EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
        }
    }
    const auto element = dir.run("--json --pse latin.dat element 1");
    ASSERT_EQ(element.status, 0) << element.err;
    EXPECT_EQ(nlohmann::json::parse(element.out)["symbol"], "\u00e4");
    const auto pruefen = dir.run("--pse latin.dat pruefen");
    EXPECT_NE(pruefen.out.find("Element 6 (\u00c4C)"), std::string::npos) << pruefen.out;
}

}  // namespace
}  // namespace molarix
