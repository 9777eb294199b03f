// The "-" forms: one formula per line of standard input, one result per line, a bad line
// an error record with its line number, and the run goes on.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class CliBatch : public ::testing::Test {
  protected:
    void SetUp() override {
        psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
        // A bad line in the middle, an empty one, a Windows line end, blanks around a
        // formula, one without an element symbol and a last line without its line end.
        dir.write("in.txt", "H2O\nH2o\n\nC6H12O6\r\nh2o\n  CH4\t\nXx");
    }
    CliFolder dir;
};

TEST_F(CliBatch, MolmasseGivesATableWithOneRecordPerLine) {
    const auto r = dir.run("molmasse - < in.txt");
    EXPECT_EQ(r.status, 1);  // some line failed
    EXPECT_EQ(r.out,
              "zeile\tformel\tmolmasse\tmonoisotopisch\tfehler\n"
              "1\tH2O\t18.015\t18.010565\t\n"
              "2\tH2o\t\t\tFormelfehler an Stelle 3\n"
              "3\t\t\t\tLeere Formel\n"
              "4\tC6H12O6\t180.156\t180.063388\t\n"
              "5\th2o\t\t\tDie Formel beginnt nicht mit einem Elementsymbol\n"
              "6\tCH4\t16.043\t16.031300\t\n"
              // The molar mass as computed, and the element it lacks.
              "7\tXx\t0.000\t\tFehlende Daten: Die Daten zu diesem Element fehlen! (Xx)\n");
    EXPECT_EQ(r.err,
              "Zeile 2: Formelfehler an Stelle 3\n"
              "Zeile 3: Leere Formel\n"
              "Zeile 5: Die Formel beginnt nicht mit einem Elementsymbol\n"
              "Zeile 7: Fehlende Daten: Die Daten zu diesem Element fehlen! (Xx)\n");

    dir.write("good.txt", "H2O\nCH4\n");
    const auto good = dir.run("molmasse - < good.txt");
    EXPECT_EQ(good.status, 0);
    EXPECT_EQ(lines(good.out).size(), 3u);
    EXPECT_EQ(good.err, "");
}

TEST_F(CliBatch, MolmasseJsonLinesMatchTheSingleCommand) {
    const auto r = dir.run("--json molmasse - < in.txt");
    EXPECT_EQ(r.status, 1);
    const auto records = lines(r.out);
    ASSERT_EQ(records.size(), 7u);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i]);
        const auto j = nlohmann::json::parse(records[i]);
        EXPECT_EQ(j["zeile"], i + 1);
    }
    EXPECT_EQ(
        nlohmann::json::parse(records[1]),
        nlohmann::json({{"zeile", 2}, {"formel", "H2o"}, {"fehler", "Formelfehler an Stelle 3"}}));
    // A good record is the single command's object with its line number.
    auto first = nlohmann::json::parse(records[3]);
    first.erase("zeile");
    const auto single = dir.run("--json molmasse C6H12O6");
    EXPECT_EQ(first, nlohmann::json::parse(single.out));
    EXPECT_TRUE(nlohmann::json::parse(records[6])["monoisotopisch"].is_null());
}

TEST_F(CliBatch, MusterPeaksInOneColumn) {
    dir.write("m.txt", "Cl2\nH2o\nC1.5H4\nH2XxQq\n");
    const auto r = dir.run("muster - < m.txt");
    EXPECT_EQ(r.status, 1);
    const auto rows = lines(r.out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], "zeile\tformel\tpeaks\tfehlende\tfehler");
    // Cl2: 35-35, 35-37 and 37-37, the first at 100 %.
    EXPECT_EQ(rows[1].rfind("1\tCl2\t69.938:100.000000 71.935:63.", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2], "2\tH2o\t\t\tFormelfehler an Stelle 3");
    EXPECT_EQ(rows[3], "3\tC1.5H4\t\t\t");  // no pattern for fractional counts
    EXPECT_EQ(rows[4].rfind("4\tH2XxQq\t2.016:100.000000", 0), 0u) << rows[4];
    EXPECT_EQ(rows[4].substr(rows[4].size() - 7), "\tXx Qq\t");
    EXPECT_NE(r.err.find("Zeile 3: Kein Isotopenmuster"), std::string::npos) << r.err;

    // The JSON records are the single command's objects.
    const auto j = dir.run("--json muster - < m.txt");
    const auto records = lines(j.out);
    ASSERT_EQ(records.size(), 4u);
    auto cl2 = nlohmann::json::parse(records[0]);
    cl2.erase("zeile");
    EXPECT_EQ(cl2, nlohmann::json::parse(dir.run("--json muster Cl2").out));
}

TEST_F(CliBatch, VergleichComparesEveryLineWithTheSamePeaks) {
    dir.write("v.txt", "Cl2\nBr2\nH2o\n");
    const std::string peaks = " 70:100 72:64 74:10";
    const auto r = dir.run("--json vergleich -" + peaks + " < v.txt");
    EXPECT_EQ(r.status, 1);
    const auto records = lines(r.out);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& [i, formula] : {std::pair{0, "Cl2"}, std::pair{1, "Br2"}}) {
        SCOPED_TRACE(formula);
        auto record = nlohmann::json::parse(records[static_cast<std::size_t>(i)]);
        EXPECT_EQ(record["formel"], formula);
        record.erase("zeile");
        record.erase("formel");
        EXPECT_EQ(record, nlohmann::json::parse(
                              dir.run(std::string("--json vergleich ") + formula + peaks).out));
    }
    EXPECT_EQ(nlohmann::json::parse(records[2])["fehler"], "Formelfehler an Stelle 3");

    const auto text = dir.run("vergleich -" + peaks + " < v.txt");
    const auto rows = lines(text.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "zeile\tformel\tmolmasse\tmittelmasse\tabweichung\tfehler");
    EXPECT_EQ(rows[1].rfind("1\tCl2\t70.900\t70.966\t", 0), 0u) << rows[1];
    EXPECT_EQ(rows[3], "3\tH2o\t\t\t\tFormelfehler an Stelle 3");
}

// A run-time error of one line's comparison is that line's error record: here the 26th
// observed peak, which takes no part in the base peak, is scaled far beyond what the sum of
// squares can hold.
TEST_F(CliBatch, ARunTimeErrorFailsItsLineOnly) {
    std::string peaks;
    for (int m = 1; m <= 25; ++m) peaks += " " + std::to_string(m) + ":1";
    peaks += " 26:1e37";
    dir.write("v.txt", "Cl2\nH2o\nBr2\n");
    const auto r = dir.run("vergleich -" + peaks + " < v.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "zeile\tformel\tmolmasse\tmittelmasse\tabweichung\tfehler\n"
              "1\tCl2\t\t\t\tÜberlauf bei Gleitkomma-Operation\n"
              "2\tH2o\t\t\t\tFormelfehler an Stelle 3\n"
              "3\tBr2\t\t\t\tÜberlauf bei Gleitkomma-Operation\n");
}

// A tab inside a line would start another column: in the table it shows as a blank.
TEST_F(CliBatch, EveryRecordHasTheColumnsOfTheHeader) {
    dir.write("t.txt", "C\tH4\nH\to\nH2O\n");
    for (const char* command : {"molmasse", "muster", "vergleich"}) {
        SCOPED_TRACE(command);
        const auto r = dir.run(std::string(command) + " - < t.txt");
        const auto rows = lines(r.out);
        ASSERT_EQ(rows.size(), 4u);
        const auto columns = std::count(rows[0].begin(), rows[0].end(), '\t');
        for (const std::string& row : rows) {
            EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), columns) << row;
        }
        EXPECT_EQ(rows[1].substr(0, 6), "1\tC H4");
    }
}

// What a line's result lacks is in that line's record, the run goes on, and the status
// is 1: a missing element, a count cut by the scanner.
TEST_F(CliBatch, IncompleteResultsAreSaidInTheirRecords) {
    dir.write("f.txt", "H2O\nXx2O\nC00000000001\nCl(2\n");
    const std::string xx = "Fehlende Daten: Die Daten zu diesem Element fehlen! (Xx)";
    const std::string cut =
        "Formelstück \"C00000000001\" auf 10 Zeichen gekürzt: gelesen als \"C000000000\"";
    const std::string symbol = "Symbol \"Cl(\" auf 2 Zeichen gekürzt: gelesen als \"Cl\"";
    struct Case {
        const char* args;
        std::vector<std::string> ends;  // how each record ends: its last columns
        std::string err;
    } cases[] = {
        {"molmasse - < f.txt",
         {"\t18.010565\t", "\t15.999\t\t" + xx, "\t0.000\t0.000000\t" + cut,
          "\t70.900\t69.937705\t"},
         "Zeile 2: " + xx + "\nZeile 3: " + cut + "\nZeile 4: " + symbol + "\n"},
        {"muster - < f.txt",
         {"\t\t", "\tXx\t", "\t\t" + cut, "\t\t"},
         "Zeile 2: " + xx + "\nZeile 3: " + cut +
             "\nZeile 3: Kein Isotopenmuster: jede Anzahl der Formel ist 0\nZeile 4: " + symbol +
             "\n"},
        {"vergleich - 18:100 < f.txt",
         {"\t", "\t" + xx, "\t" + cut, "\t"},
         "Zeile 2: " + xx + "\nZeile 3: " + cut + "\nZeile 4: " + symbol + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = dir.run(c.args);
        EXPECT_EQ(r.status, 1);
        const auto rows = lines(r.out);
        ASSERT_EQ(rows.size(), 5u);
        for (std::size_t i = 0; i < c.ends.size(); ++i) {
            const std::string& row = rows[i + 1];
            const std::string& end = c.ends[i];
            EXPECT_EQ(row.substr(row.size() - std::min(row.size(), end.size())), end) << row;
        }
        EXPECT_EQ(r.err, c.err);
        // JSON Lines: the same in each line's object.
        const auto json = lines(dir.run(std::string("--json ") + c.args).out);
        ASSERT_EQ(json.size(), 4u);
        EXPECT_EQ(nlohmann::json::parse(json[1])["fehlende"], nlohmann::json({"Xx"}));
        EXPECT_EQ(nlohmann::json::parse(json[2])["hinweise"], nlohmann::json({cut}));
    }
}

// A line of any length costs no more memory than a formula: the record echoes its
// beginning, shortened as arguments are in messages, and the run goes on.
TEST_F(CliBatch, AVeryLongLineIsEchoedShortened) {
    std::string input = "  " + std::string(20'000'000, 'H') + "\nH2O" + std::string(100000, ' ') +
                        "\n" + std::string(70, 'C') + "\n" + std::string(81, 'C');
    dir.write("long.txt", input);
    const std::string shown80 = std::string(80, 'H') + "…";
    const auto r = dir.run("molmasse - < long.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "zeile\tformel\tmolmasse\tmonoisotopisch\tfehler\n"
              "1\t" +
                  shown80 +
                  "\t\t\tFormel länger als 60 Zeichen\n"
                  "2\tH2O\t18.015\t18.010565\t\n"
                  "3\t" +
                  std::string(70, 'C') +
                  "\t\t\tFormel länger als 60 Zeichen\n"
                  "4\t" +
                  std::string(80, 'C') + "…\t\t\tFormel länger als 60 Zeichen\n");
    const auto json = lines(dir.run("--json molmasse - < long.txt").out);
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(json[0])["formel"], shown80);
}

TEST_F(CliBatch, NoInputGivesTheHeaderAlone) {
    dir.write("empty.txt", "");
    const auto r = dir.run("molmasse - < empty.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zeile\tformel\tmolmasse\tmonoisotopisch\tfehler\n");
    EXPECT_EQ(dir.run("--json molmasse - < empty.txt").out, "");
}

}  // namespace
}  // namespace molarix
