// What every command shares: the help, the exit statuses, errors as a JSON object with
// --json, and number arguments that are refused rather than cut, wrapped or read as 0.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_support.h"
#include "engine/isotopes/isotope_pattern.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

const char* const kCommands[] = {"element", "pruefen",   "molmasse", "muster",
                                 "ansatz",  "vergleich", "fragment"};

class CliCommandLine : public ::testing::Test {
  protected:
    void SetUp() override { psespeichern(testing::fixturePse(), dir.path("PSE.DAT")); }
    CliFolder dir;
};

TEST_F(CliCommandLine, HelpListsEveryCommandAndShowsOneExampleEach) {
    const auto overview = dir.run("--help");
    EXPECT_EQ(overview.status, 0);
    EXPECT_EQ(overview.err, "");
    for (const char* c : kCommands) {
        const std::size_t at = overview.out.find(std::string("\n  ") + c);
        ASSERT_NE(at, std::string::npos) << c;
        const char after = overview.out[at + 3 + std::string(c).size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << c;
    }
    // Without a command the overview goes to the error stream as a usage error.
    const auto none = dir.run("");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, overview.out);

    // Each command's help, and its example runs on the supplied element file.
    CliFolder real;
    std::filesystem::copy_file(MOLARIX_SOURCE_DIR "/data/PSE.DAT", real.path("PSE.DAT"));
    for (const char* c : kCommands) {
        SCOPED_TRACE(c);
        const auto help = dir.run(std::string(c) + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("Aufruf: molarix-cli [--pse DATEI] [--json] ") + c, 0),
                  0u)
            << help.out;
        const std::size_t at = help.out.find("\nBeispiel:\n  ");
        ASSERT_NE(at, std::string::npos) << help.out;
        std::string example = help.out.substr(at + 13);
        example.erase(example.find('\n'));
        // The example as a shell runs it, with this build's tool.
        for (std::size_t p = example.find("molarix-cli"); p != std::string::npos;
             p = example.find("molarix-cli", p)) {
            example.replace(p, 11, "'" MOLARIX_CLI "'");
            p += std::string(MOLARIX_CLI).size() + 2;
        }
        const auto r = real.run("--help >/dev/null; " + example);
        EXPECT_EQ(r.status, 0) << example << '\n' << r.err;
        EXPECT_FALSE(r.out.empty()) << example;
    }
}

// Each kind of failure has its own status; with --json the message is also the one object
// on the output.
TEST_F(CliCommandLine, ErrorsAsJsonWithDistinctStatuses) {
    struct Case {
        const char* args;
        int status;
        std::string message;
    } cases[] = {
        {"molmasse H2o", 1, "H2o\n  ^"},
        {"ansatz --zeile '0 H2'", 1, "Fehler bei Gleitkomma-Operation"},
        {"muster C99999999", 1, kTooManyPeaks},
        {"vergleich", 2, "Aufruf: molarix-cli vergleich FORMEL [MASSE:HAEUFIGKEIT ...]"},
        {"element 121", 2, "Ordnungszahl außerhalb 0 bis 120: 121"},
        {"gibtsnicht", 2, "Unbekannter Befehl: gibtsnicht"},
        {"--pse fehlt.dat pruefen", 3, "Datei nicht gefunden"},
        {"--pse . molmasse H2O", 3, "Dateizugriff verweigert"},
        // --pse without its file is a usage error, not an unknown command.
        {"--pse", 2, "--pse braucht eine Datei: --pse DATEI"},
        // A control character of an argument is written out, not sent to the terminal.
        {"\"$(printf 'gibts\\033nicht')\"", 2, "Unbekannter Befehl: gibts\\x1Bnicht"},
        // An overflow of the batch names the option or the substance that caused it.
        {"ansatz --zeile 'H2 + O2' --einwaage 1=1e38", 1,
         "--einwaage 1=1e38: Überlauf bei Gleitkomma-Operation (Einwaage von Substanz 2 \"O2\")"},
        {"ansatz --zeile '99999999999999999999999999999999999999999 H2'", 1,
         "Überlauf bei Gleitkomma-Operation: Koeffizient von Substanz 1 \"H2\" (Zeile 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto plain = dir.run(c.args);
        EXPECT_EQ(plain.status, c.status);
        EXPECT_EQ(plain.out, "");
        EXPECT_EQ(plain.err.substr(0, c.message.size() + 1), c.message + "\n");
        const auto json = dir.run(std::string("--json ") + c.args);
        EXPECT_EQ(json.status, c.status);
        EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json({{"fehler", c.message}}));
    }
}

// Numbers are refused with a message naming the argument; formulas that would give nothing
// say why.
TEST_F(CliCommandLine, ArgumentsAreRefusedWithAReason) {
    const std::string longRange = "1-" + std::string(30000, '1');
    const std::string longFormula = "C" + std::string(60, '1');
    const std::string longLine = "H2 + " + std::string(66, '1');
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"element 4294967302", 2, "Ordnungszahl außerhalb 0 bis 120: 4294967302\n"},
        {"element 1e2", 2, "Keine ganze Zahl für Ordnungszahl: 1e2\n"},
        {"element ''", 2, "Kein Wert für Ordnungszahl\n"},
        {"element -1", 2, "Ordnungszahl außerhalb 0 bis 120: -1\n"},
        {"element 00000000000000000000006", 0, ""},
        {"fragment C --masse 24 --bereich 4294967298-5", 2,
         "Bereich außerhalb 0 bis 200: 4294967298-5\n"},
        {"fragment C --masse 24 --bereich 5-3", 2, "Leerer Bereich, BIS kleiner als VON: 5-3\n"},
        {"fragment C --masse 24 --bereich 1-", 2, "Ungültiger Bereich: 1- (VON-BIS)\n"},
        {"fragment CH --masse 24 --bereich " + longRange, 2,
         "Bereich außerhalb 0 bis 200: " + longRange.substr(0, 80) + "…\n"},
        {"fragment C --masse ''", 2, "Kein Wert für --masse\n"},
        {"fragment C --masse 0", 2, "--masse muss größer als 0 sein: 0\n"},
        {"fragment C --masse 1e39", 2, "--masse zu groß: 1e39\n"},
        {"fragment C --masse 24 --toleranz -1", 2, "--toleranz muss größer als 0 sein: -1\n"},
        {"fragment C --masse 24 --toleranz 10ppx", 2, "Keine Zahl für --toleranz: 10ppx\n"},
        {"fragment C --masse 24 --toleranz ppm", 2, "Kein Wert für --toleranz\n"},
        {"fragment C0H --masse 1", 1,
         "Element mit der Anzahl 0 in der Formel (C): der Generator bildet dann keine "
         "vollständige Formel\n"},
        {"fragment CaCl --masse 75 --monoisotopisch", 1,
         "Fehlende Daten: Die Daten zu diesem Element fehlen! (Ca)\n"},
        {"vergleich Cl2 99999999999999999999:5", 2,
         "Ungültiger Peak: 99999999999999999999:5 (MASSE höchstens 2147483647)\n"},
        {"vergleich Cl2 35:1e39", 2, "Ungültiger Peak: 35:1e39 (HAEUFIGKEIT zu groß)\n"},
        {"vergleich Cl2 35:1e-50", 2,
         "Ungültiger Peak: 35:1e-50 (MASSE:HAEUFIGKEIT, beide größer als 0)\n"},
        {"ansatz --zeile H2 --einwaage 5=5", 1,
         "--einwaage 5=5: keine Substanz an Position 5 (der Ansatz hat 1)\n"},
        {"ansatz --zeile H2 --molmenge 5=5", 1,
         "--molmenge 5=5: keine Substanz an Position 5 (der Ansatz hat 1)\n"},
        {"ansatz --zeile H2 --dichte 70=1", 1, "--dichte 70=1: Bereichsüberschreitung\n"},
        {"ansatz --zeile H2 --ausbeute 3=0.5 --zeile H2O", 2,
         "Keine Zeile 3 für --ausbeute 3=0.5 (gegeben: 2)\n"},
        {"ansatz --zeile '" + longLine + "'", 2, "Zeile länger als 70 Zeichen: " + longLine + "\n"},
        // Amounts, yields and concentrations out of their range name their option; a
        // value that a stored field would hold as 0 is refused too.
        {"ansatz --zeile H2 --einwaage 1=1e-45", 2,
         "--einwaage 1=1e-45: Wert muss größer als 0 sein\n"},
        {"ansatz --zeile H2 --einwaage 1=-5", 2, "--einwaage 1=-5: Wert muss größer als 0 sein\n"},
        {"ansatz --zeile H2 --molmenge 1=0", 2, "--molmenge 1=0: Wert muss größer als 0 sein\n"},
        {"ansatz --zeile H2 --konz 1=1e-40", 2, "--konz 1=1e-40: Wert muss größer als 0 sein\n"},
        {"ansatz --zeile H2 --dichte 1=-1", 2, "--dichte 1=-1: Wert muss größer als 0 sein\n"},
        {"ansatz --zeile H2 --zeile H2O --ausbeute 2=1e-40", 2,
         "--ausbeute 2=1e-40: Ausbeute muss größer als 0 und höchstens 1 sein\n"},
        {"ansatz --zeile H2 --zeile H2O --ausbeute 2=-1", 2,
         "--ausbeute 2=-1: Ausbeute muss größer als 0 und höchstens 1 sein\n"},
        {"ansatz --zeile H2 --zeile H2O --ausbeute 2=1.5", 2,
         "--ausbeute 2=1.5: Ausbeute muss größer als 0 und höchstens 1 sein\n"},
        {"ansatz --zeile 'H2 + O2' --molmenge 1=1e37", 1,
         "--molmenge 1=1e37: Überlauf bei Gleitkomma-Operation (Einwaage von Substanz 2 "
         "\"O2\")\n"},
        // A pattern left empty says why.
        {"muster C0", 0, "Kein Isotopenmuster: jede Anzahl der Formel ist 0\n"},
        {"muster C0H0O0", 0, "Kein Isotopenmuster: jede Anzahl der Formel ist 0\n"},
        // Control characters of a formula are written out in messages, the marker line
        // still under its character.
        {"molmasse \"$(printf 'H2o\\033')\"", 1, "H2o\\x1B\n  ^\n"},
        {"molmasse \"$(printf 'H\\0332o')\"", 1, "H\\x1B2o\n      ^\n"},
        {"muster \"$(printf '\\033[31mH2O')\"", 1,
         "\\x1B[31mH2O\n^\nDie Formel beginnt nicht mit einem Elementsymbol\n"},
        {"muster \"$(printf 'H2\\tO')\"", 1,
         "Fehlende Daten: Die Daten zu diesem Element fehlen! (H\\t)\n"},
        {"muster \"$(printf 'H2\\nO')\"", 1,
         "Fehlende Daten: Die Daten zu diesem Element fehlen! (H\\n)\n"},
        {"muster \"$(printf 'C\\302\\233H')\"", 1,
         "Fehlende Daten: Die Daten zu diesem Element fehlen! (C\\x9B)\n"},
        {"molmasse \"$(printf 'C%.0s\\033' $(seq 70))\"", 1,
         "Formel länger als 60 Zeichen: " +
             [] {
                 std::string s;
                 for (int i = 0; i < 40; ++i) s += "C\\x1B";
                 return s;
             }() +
             "…\n"},
        {"muster ''", 1, "Leere Formel\n"},
        {"muster h2o", 1, "h2o\n^\nDie Formel beginnt nicht mit einem Elementsymbol\n"},
        {"muster 2H2O", 1, "2H2O\n^\nDie Formel beginnt nicht mit einem Elementsymbol\n"},
        {"molmasse " + longFormula, 1, "Formel länger als 60 Zeichen: " + longFormula + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.substr(0, 100));
        const auto r = dir.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
}

// Output that cannot be written is a file error with its message, also when only the
// final flush fails; a batch stops at the first failed write.
TEST_F(CliCommandLine, OutputThatCannotBeWrittenIsAFileError) {
    std::string many;
    for (int i = 0; i < 200000; ++i) many += "C6H12O6\n";
    dir.write("many.txt", many);
    const std::string full =
        "Ausgabe nicht geschrieben: Kapazität der Diskette/Festplatte erschöpft\n";
    const std::string closed = "Ausgabe nicht geschrieben: Datei nicht geöffnet\n";
    struct Case {
        const char* args;
        std::string err;
    } cases[] = {
        {"muster C6H5Br > /dev/full", full},
        {"--json element 6 >&-", closed},
        {"element 6 >&-", closed},
        {"molmasse - < many.txt > /dev/full", full},
        {"--json molmasse - < many.txt >&-", closed},
        {"--help > /dev/full", full},
        {"molmasse --help > /dev/full", full},
        {"fragment CHO --masse 180 --bereich 0-20 --bereich 0-40 --bereich 0-20 > /dev/full", full},
        // The error of the command first, then that its object was not written.
        {"--json molmasse H2o > /dev/full", "H2o\n  ^\n" + full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = dir.run(c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, c.err);
    }
}

// The educts' line and lines 6 to 10 keep the yield 1: a yield for them is refused, naming
// the lines that take one.
TEST_F(CliCommandLine, YieldOnlyForLinesTwoToFive) {
    const std::string lines = "ansatz --zeile '2 H2 + O2' --zeile '2 H2O' --einwaage 1=4.032";
    for (const char* refused : {"1=0", "0=0.5", "6=1", "10=0.9", "-1=1"}) {
        SCOPED_TRACE(refused);
        const auto r = dir.run(lines + " --ausbeute " + refused);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  std::string("Ausbeute nur für die Zeilen 2 bis 5: --ausbeute ") + refused + "\n");
        EXPECT_EQ(r.out, "");
    }
    const auto taken = dir.run("--json " + lines + " --ausbeute 2=0.5");
    ASSERT_EQ(taken.status, 0) << taken.err;
    const auto s = nlohmann::json::parse(taken.out)["substanzen"];
    EXPECT_NEAR(s[2]["einwaage"].get<double>(), 2 * 18.015 * 0.5, 1e-9);
}

}  // namespace
}  // namespace molarix
