// molarix-cli --erweitert (or MOLARIX_ERWEITERT=1): formulas as chemists write them, for
// every command and for batches, with the user's abbreviation list.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "engine/core/number_text.h"
#include "engine/formula/ion.h"

namespace molarix {
namespace {

using test::CliFolder;

const PseTabelle& supplied() {
    static const auto pse = [] {
        auto p = std::make_unique<PseTabelle>();
        pseinit(*p);
        pseladen(*p, MOLARIX_SOURCE_DIR "/data/PSE.DAT", PseZugriff::nurLesen);
        return p;
    }();
    return *pse;
}

struct Atoms {
    int oz;
    int massenzahl;  // 0: the element's natural mixture
    int count;
};

long double isotopeMass(int oz, int massenzahl) {
    const elementdaten& e = supplied()[oz];
    for (int i = 1; i <= e.isotopenzahl; ++i) {
        if (e.isotope[i].massenzahl == massenzahl) return e.isotope[i].masse;
    }
    ADD_FAILURE() << "no isotope " << massenzahl << " of " << oz;
    return 0;
}

long double mainIsotopeMass(int oz) {
    const elementdaten& e = supplied()[oz];
    int best = 1;
    for (int i = 2; i <= e.isotopenzahl; ++i) {
        if (e.isotope[i].haeufigkeit > e.isotope[best].haeufigkeit) best = i;
    }
    return e.isotope[best].masse;
}

class CliExtended : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::copy_file(MOLARIX_SOURCE_DIR "/data/PSE.DAT", dir.path("PSE.DAT"));
    }
    CliFolder dir;
};

// The formulas of the peers, each with its molar mass and monoisotopic mass summed
// here from the supplied element table; the three- and six-decimal figures are those peer
// calculators print for the same formulas.
TEST_F(CliExtended, MolmasseOfFormulasAsChemistsWriteThem) {
    struct Case {
        const char* arg;  // as the shell passes it
        std::vector<Atoms> atoms;
        int charge;
        const char* molmasse;  // 3 decimals, nullptr: not checked
        const char* mono;      // 6 decimals (m/z of an ion), nullptr: not checked
    };
    const Case cases[] = {
        {"'Ca(OH)2'", {{20, 0, 1}, {8, 0, 2}, {1, 0, 2}}, 0, "74.092", nullptr},
        {"'CuSO4·5H2O'", {{29, 0, 1}, {16, 0, 1}, {8, 0, 9}, {1, 0, 10}}, 0, "249.677", nullptr},
        {"'K4[Fe(CN)6]·3H2O'",
         {{19, 0, 4}, {26, 0, 1}, {6, 0, 6}, {7, 0, 6}, {1, 0, 6}, {8, 0, 3}},
         0,
         "422.391",
         nullptr},
        {"'Pd(PPh3)4'", {{46, 0, 1}, {15, 0, 4}, {6, 0, 72}, {1, 0, 60}}, 0, "1155.587", nullptr},
        {"'Al2(SO4)3·18H2O'",
         {{13, 0, 2}, {16, 0, 3}, {8, 0, 30}, {1, 0, 36}},
         0,
         "666.401",
         nullptr},
        {"EtOH", {{6, 0, 2}, {1, 0, 6}, {8, 0, 1}}, 0, "46.069", nullptr},
        {"tBu", {{6, 0, 4}, {1, 0, 9}}, 0, "57.116", nullptr},
        {"D2O", {{1, 2, 2}, {8, 0, 1}}, 0, nullptr, "20.023118"},
        {"'[13C]H4'", {{6, 13, 1}, {1, 0, 4}}, 0, nullptr, "17.034655"},
        {"'C8H10N4O2^+'", {{6, 0, 8}, {1, 0, 10}, {7, 0, 4}, {8, 0, 2}}, 1, nullptr, "194.079827"},
        {"'Ca^2+'", {{20, 0, 1}}, 2, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        const auto r = dir.run(std::string("--erweitert --json molmasse ") + c.arg);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto j = nlohmann::json::parse(r.out);
        long double molar = 0, mono = 0;
        for (const Atoms& a : c.atoms) {
            molar +=
                a.count * (a.massenzahl ? isotopeMass(a.oz, a.massenzahl)
                                        : static_cast<long double>(supplied()[a.oz].atommasse));
            mono +=
                a.count * (a.massenzahl ? isotopeMass(a.oz, a.massenzahl) : mainIsotopeMass(a.oz));
        }
        molar -= c.charge * kElectronMass;
        mono = (mono - c.charge * kElectronMass) / (c.charge == 0 ? 1 : std::abs(c.charge));
        EXPECT_NEAR(j["molmasse"].get<double>(), static_cast<double>(molar), 1e-9);
        EXPECT_NEAR(j["monoisotopisch"].get<double>(), static_cast<double>(mono), 1e-9);
        if (c.molmasse) {
            EXPECT_EQ(formatFixed(j["molmasse"].get<double>(), 0, 3), c.molmasse);
        }
        if (c.mono) {
            EXPECT_EQ(formatFixed(j["monoisotopisch"].get<double>(), 0, 6), c.mono);
        }
        // The expanded composition stands beside the typed text.
        EXPECT_EQ(j["ladung"], c.charge);
        ASSERT_EQ(j["zusammensetzung"].size(), c.atoms.size());
        for (std::size_t i = 0; i < c.atoms.size(); ++i) {
            const auto& e = j["zusammensetzung"][i];
            EXPECT_EQ(e["oz"], c.atoms[i].oz);
            EXPECT_EQ(e["massenzahl"], c.atoms[i].massenzahl);
            EXPECT_EQ(e["anzahl"], c.atoms[i].count);
            EXPECT_EQ(j["teile"][i]["anzahl"], c.atoms[i].count);
            EXPECT_EQ(j["teile"][i]["oz"], c.atoms[i].oz);
        }
    }
}

TEST_F(CliExtended, CompositionNamesLabelsAndTextOutputShowsTheIon) {
    auto r = dir.run("--erweitert --json molmasse 'C5[13C]D3O^+'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["formel"], "C5[13C]D3O^+");
    std::vector<std::string> symbols;
    for (const auto& e : j["zusammensetzung"]) symbols.push_back(e["symbol"]);
    EXPECT_EQ(symbols, (std::vector<std::string>{"C", "13C", "2H", "O"}));
    EXPECT_EQ(j["teile"][1]["symbol"], "13C");
    EXPECT_EQ(j["teile"][0]["symbol"], " C");

    r = dir.run("--erweitert molmasse 'C8H10N4O2^+'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nMonoisotopisch m/z 194.079827\n"), std::string::npos) << r.out;
    r = dir.run("--erweitert molmasse '[13C]H4'");
    ASSERT_EQ(r.status, 0) << r.err;
    // The grid's columns: the label named as typed, set right as the symbols are.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n', r.out.find('\n') + 1)),
              "Molmasse     " +
                  formatFixed(isotopeMass(6, 13) + 4 * supplied()[1].atommasse, 0, 3) +
                  "\n  13C          H");
}

// Off, nothing changes: the same call without the switch reads the flat language.
TEST_F(CliExtended, TheSwitchAndItsEnvironmentVariable) {
    const auto flat = dir.run("--json molmasse 'Ca(OH)2'");
    EXPECT_EQ(flat.status, 1);  // "H)" has no data
    EXPECT_FALSE(nlohmann::json::parse(flat.out).contains("zusammensetzung"));
    const auto option = dir.run("--json --erweitert molmasse 'Ca(OH)2'");
    const auto env = dir.runWith("MOLARIX_ERWEITERT=1", "--json molmasse 'Ca(OH)2'");
    const auto envOff = dir.runWith("MOLARIX_ERWEITERT=0", "--json molmasse 'Ca(OH)2'");
    EXPECT_EQ(option.status, 0) << option.err;
    EXPECT_EQ(env.out, option.out);
    EXPECT_EQ(envOff.out, flat.out);
    EXPECT_EQ(formatFixed(nlohmann::json::parse(option.out)["molmasse"].get<double>(), 0, 3),
              "74.092");
}

TEST_F(CliExtended, AFormulaErrorIsMarkedAndNamed) {
    const auto r = dir.run("--erweitert molmasse 'Ca(OH2'");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    std::vector<std::string> lines;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0], "Ca(OH2");
    // One caret, under the open bracket or behind the end, where the closing one is missing.
    EXPECT_EQ(std::count(lines[1].begin(), lines[1].end(), '^'), 1);
    EXPECT_EQ(lines[1].back(), '^');
    EXPECT_TRUE(lines[1].size() == 3 || lines[1].size() == 7) << lines[1];
    EXPECT_FALSE(lines[2].empty());

    const auto j = dir.run("--erweitert --json molmasse 'Ca(OH2'");
    EXPECT_EQ(nlohmann::json::parse(j.out)["fehler"], lines[0] + "\n" + lines[1] + "\n" + lines[2]);
}

TEST_F(CliExtended, BatchesReadEveryLineInTheExtendedLanguage) {
    dir.write("in.txt",
              "Ca(OH)2\nCuSO4\xC2\xB7"
              "5H2O\nCa(OH\nCuSO4*5H2O\n");
    const auto r = dir.run("--erweitert molmasse - < in.txt");
    EXPECT_EQ(r.status, 1);
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        rows.emplace_back();
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, '\t');) rows.back().push_back(f);
    }
    ASSERT_EQ(rows.size(), 5u) << r.out;
    const struct {
        std::size_t row;
        std::vector<std::string> fields;  // zeile, formel, molmasse
    } expected[] = {
        {1, {"1", "Ca(OH)2", "74.092"}},
        {2, {"2", "CuSO4·5H2O", "249.677"}},
        {4, {"4", "CuSO4*5H2O", "249.677"}},
    };
    for (const auto& e : expected) {
        const auto& row = rows[e.row];
        ASSERT_GE(row.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 3), e.fields);
    }
    ASSERT_EQ(rows[3].size(), 5u);
    EXPECT_EQ(rows[3][1], "Ca(OH");
    EXPECT_EQ(rows[3][4].rfind("Formelfehler an Stelle ", 0), 0u) << rows[3][4];
    EXPECT_NE(r.err.find("Zeile 3: Formelfehler an Stelle "), std::string::npos) << r.err;

    const auto j = dir.runWith("MOLARIX_ERWEITERT=1", "--json muster - < in.txt");
    std::istringstream records(j.out);
    std::string first;
    std::getline(records, first);
    const auto record = nlohmann::json::parse(first);
    EXPECT_EQ(record["zeile"], 1);
    EXPECT_FALSE(record["peaks"].empty());
    EXPECT_EQ(record["zusammensetzung"].size(), 3u);
}

// The lab's own list in the user's Molarix folder: its names are read, a refused line is
// said on standard error, and without the file the built-in defaults serve.
TEST_F(CliExtended, TheAbbreviationFileOfTheUsersFolder) {
    std::filesystem::create_directory(dir.path("Molarix"));
    const auto defaults = dir.run("--erweitert --json molmasse TfaOH");
    EXPECT_EQ(defaults.status, 1);  // Tfa is no default
    EXPECT_TRUE(dir.run("--erweitert molmasse EtOH").err.empty());

    dir.write("Molarix/Abkuerzungen.txt", "Tfa C2F3O\nCa C2H5\n");
    for (const std::string& env : {std::string(), "MOLARIX_HOME='" + dir.path("Molarix") + "'"}) {
        SCOPED_TRACE(env.empty() ? "~/Molarix" : "$MOLARIX_HOME");
        const auto r = dir.runWith(env, "--erweitert --json molmasse TfaOH");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(nlohmann::json::parse(r.out)["molmasse"].get<double>(),
                    static_cast<double>(2 * supplied()[6].atommasse + 3 * supplied()[9].atommasse +
                                        2 * supplied()[8].atommasse + supplied()[1].atommasse),
                    1e-9);
        // The refused line is said once, naming the file.
        EXPECT_NE(r.err.find("Abkuerzungen.txt: "), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The element wins over the refused name.
        const auto ca = dir.runWith(env, "--erweitert --json molmasse CaO");
        EXPECT_EQ(nlohmann::json::parse(ca.out)["zusammensetzung"][0]["oz"], 20);
    }
    // $MOLARIX_HOME without a file: the defaults, and the file of ~/Molarix is not read.
    std::filesystem::create_directory(dir.path("leer"));
    const auto leer =
        dir.runWith("MOLARIX_HOME='" + dir.path("leer") + "'", "--erweitert molmasse TfaOH");
    EXPECT_EQ(leer.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path("leer/Abkuerzungen.txt")));
}

TEST_F(CliExtended, AnsatzReadsEachSubstanceOfALine) {
    const auto r = dir.run(
        "--erweitert --json ansatz --zeile 'CuSO4·5H2O + 2 NaOH' --zeile 'Cu(OH)2 + Na2SO4' "
        "--einwaage 1=24.9677");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto s = nlohmann::json::parse(r.out)["substanzen"];
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0]["formeltext"], "CuSO4·5H2O");
    const PseTabelle& pse = supplied();
    auto m = [&pse](int oz) { return static_cast<double>(pse[oz].atommasse); };
    const double hydrate = m(29) + m(16) + 9 * m(8) + 10 * m(1);
    EXPECT_NEAR(s[0]["molgewicht"].get<double>(), hydrate, 1e-9);
    EXPECT_NEAR(s[2]["molgewicht"].get<double>(), m(29) + 2 * (m(8) + m(1)), 1e-9);
    EXPECT_EQ(s[1]["stoech"], 2.0);
    // 24.9677 g of the hydrate is about 0.1 mol; twice that of NaOH.
    EXPECT_NEAR(s[1]["einwaage"].get<double>(), 24.9677 / hydrate * 2 * (m(11) + m(8) + m(1)),
                1e-9);
    EXPECT_EQ(s[0]["zusammensetzung"].size(), 4u);
    EXPECT_EQ(s[0]["ladung"], 0);

    const auto bad = dir.run("--erweitert ansatz --zeile 'CuSO4·5H2O + 2 Na(OH'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Na(OH"), std::string::npos) << bad.err;
}

TEST_F(CliExtended, FragmentSlotsIncludeLabels) {
    const long double target = isotopeMass(6, 13) + 4 * supplied()[1].atommasse;
    const auto r =
        dir.run("--erweitert --json fragment '[13C]H' --masse " + formatFixed(target, 0, 4) +
                " --toleranz 0.01 --bereich 0-2 --bereich 0-6");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto hits = nlohmann::json::parse(r.out)["treffer"];
    ASSERT_EQ(hits.size(), 1u) << r.out;
    EXPECT_EQ(hits[0]["formel"], " 13C1  H4 ");
    EXPECT_EQ(hits[0]["anzahlen"], nlohmann::json({1, 4}));
}

}  // namespace
}  // namespace molarix
