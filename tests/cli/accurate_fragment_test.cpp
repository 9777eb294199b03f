// "fragment" as an accurate-mass search: ions, ppm and mDa, any element, the filters, the
// score against observed peaks, and batches of targets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli_support.h"
#include "engine/elements/main_isotope.h"
#include "engine/formula/ion.h"

namespace molarix {
namespace {

using test::CliFolder;

class CliAccurateFragment : public ::testing::Test {
  protected:
    CliAccurateFragment() {
        std::filesystem::copy_file(MOLARIX_SOURCE_DIR "/data/PSE.DAT", dir.path("PSE.DAT"));
        pseinit(pse);
        pseladen(pse, dir.path("PSE.DAT"));
    }
    long double mono(int oz) const { return hauptisotop(pse[oz])->masse; }

    CliFolder dir;
    PseTabelle pse;
};

constexpr const char* kCaffeineRanges =
    "--element C=0-20 --element H=0-30 --element N=0-6 --element O=0-6";

TEST_F(CliAccurateFragment, ProtonatedCaffeineWithItsNumbers) {
    const auto r = dir.run(std::string("--json fragment --masse 195.087652 --ion '[M+H]+' "
                                       "--toleranz 2ppm ") +
                           kCaffeineRanges);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["elemente"], nlohmann::json::array({"C", "H", "N", "O"}));
    EXPECT_EQ(j["ion"], "[M+H]+");
    ASSERT_EQ(j["treffer"].size(), 1u) << r.out;
    const auto& h = j["treffer"][0];
    const long double neutral = 8 * mono(6) + 10 * mono(1) + 4 * mono(7) + 2 * mono(8);
    const long double mz = neutral + mono(1) - kElectronMass;
    EXPECT_EQ(h["formel"], "C8H10N4O2");
    EXPECT_EQ(h["ionformel"], "C8H11N4O2^+");
    EXPECT_EQ(h["anzahlen"], nlohmann::json::array({8, 10, 4, 2}));
    EXPECT_NEAR(h["masse"].get<double>(), static_cast<double>(mz), 1e-9);
    EXPECT_NEAR(h["neutralmasse"].get<double>(), static_cast<double>(neutral), 1e-9);
    EXPECT_NEAR(h["abweichung"].get<double>(), static_cast<double>(mz - 195.087652L), 1e-9);
    EXPECT_NEAR(h["abweichung_mda"].get<double>(), static_cast<double>(mz - 195.087652L) * 1000,
                1e-6);
    EXPECT_NEAR(h["abweichung_ppm"].get<double>(),
                static_cast<double>((mz - 195.087652L) / 195.087652L * 1e6L), 1e-6);
    EXPECT_LT(std::fabs(h["abweichung_ppm"].get<double>()), 0.1);
    EXPECT_EQ(h["rdbe"], 6.0);
    EXPECT_FALSE(h.contains("score"));

    // Without the electron the same target is a neutral mass: C8H11N4O2 then lies 2.8 ppm
    // away, outside 2 ppm, and inside 3 ppm.
    const auto neutral2 = dir.run(std::string("--json fragment --masse 195.087652 --ion M "
                                              "--toleranz 2ppm ") +
                                  kCaffeineRanges);
    ASSERT_EQ(neutral2.status, 0) << neutral2.err;
    const auto narrow = nlohmann::json::parse(neutral2.out);
    for (const auto& t : narrow["treffer"]) EXPECT_NE(t["formel"], "C8H11N4O2");
    const auto neutral3 = dir.run(std::string("--json fragment --masse 195.087652 --ion M "
                                              "--toleranz 3ppm ") +
                                  kCaffeineRanges);
    bool found = false;
    const auto wide = nlohmann::json::parse(neutral3.out);
    for (const auto& t : wide["treffer"]) found = found || t["formel"] == "C8H11N4O2";
    EXPECT_TRUE(found) << neutral3.out;
}

TEST_F(CliAccurateFragment, TextTableAndToleranceUnits) {
    // 0.5 mDa around caffeine's [M+H]+ and the same window as a plain tolerance in u.
    const std::string call = std::string("fragment CHNO --masse 195.0877 --ion '[M+H]+' ") +
                             "--bereich 0-20 --bereich 0-30 --bereich 0-6 --bereich 0-6 ";
    const auto mda = dir.run(call + "--toleranz 0.5mDa");
    ASSERT_EQ(mda.status, 0) << mda.err;
    EXPECT_EQ(mda.out,
              "Formel     Ion                    m/z     Δ ppm     Δ mDa   RDBE\n"
              "C8H10N4O2  C8H11N4O2^+     195.087652    -0.246   -0.0480    6.0\n");
    // A plain T in u is the accurate search's only with another of its options.
    EXPECT_EQ(dir.run(call + "--toleranz 0.0005 --stickstoffregel").out, mda.out);
    EXPECT_EQ(dir.run(call + "--toleranz '0.5 mda'").out, mda.out);
}

TEST_F(CliAccurateFragment, FiltersKeepOnlyWhatTheyAllow) {
    const std::string call = "--json fragment --masse 300.1 --ion '[M+H]+' --toleranz 20ppm";
    const auto all = dir.run(call);
    const auto filtered =
        dir.run(call + " --rdbe 2-10 --rdbe-halbzahlig --stickstoffregel --regeln");
    ASSERT_EQ(all.status, 0) << all.err;
    ASSERT_EQ(filtered.status, 0) << filtered.err;
    std::vector<std::string> every, kept;
    const auto unfiltered = nlohmann::json::parse(all.out);
    for (const auto& t : unfiltered["treffer"]) every.push_back(t["formel"]);
    const nlohmann::json hits = nlohmann::json::parse(filtered.out)["treffer"];
    for (const auto& t : hits) {
        kept.push_back(t["formel"]);
        const double r = t["rdbe"];
        EXPECT_GE(r, 2);
        EXPECT_LE(r, 10);
        EXPECT_EQ(r, std::floor(r)) << t;  // M whole: its [M+H]+ half-integer
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), every.size());
    for (const auto& f : kept) EXPECT_NE(std::find(every.begin(), every.end(), f), every.end());

    // A labelled isotope as an element of its own.
    const auto labelled = dir.run(
        "--json fragment --masse 196.091007 --ion '[M+H]+' --toleranz 2ppm --element C=0-20 "
        "--element 13C=0-1 --element H=0-30 --element N=0-6 --element O=0-6 --regeln");
    ASSERT_EQ(labelled.status, 0) << labelled.err;
    std::vector<std::string> formeln;
    const auto withLabel = nlohmann::json::parse(labelled.out);
    for (const auto& t : withLabel["treffer"]) formeln.push_back(t["formel"]);
    EXPECT_NE(std::find(formeln.begin(), formeln.end(), "C7[13C]H10N4O2"), formeln.end())
        << labelled.out;
}

TEST_F(CliAccurateFragment, ScoreAgainstObservedPeaks) {
    // Caffeine's [M+H]+ as measured: the monoisotopic peak, 15N and 13C at M+1 (resolved at
    // R = 100,000), no M+2 to speak of. C8H18OS2 near the same m/z expects an M+2
    // of some 9 % that is not there.
    dir.write("peaks.csv", "m/z;Intensität\n195,087652;100\n196,084687;1,461\n196,091007;8,653\n");
    const std::string call =
        "--json fragment --masse 195.087652 --ion '[M+H]+' --toleranz 3ppm "
        "--beobachtet peaks.csv";
    const auto byPpm = dir.run(call);
    const auto byScore = dir.run(call + " --sortierung score");
    ASSERT_EQ(byPpm.status, 0) << byPpm.err;
    ASSERT_EQ(byScore.status, 0) << byScore.err;
    const nlohmann::json p = nlohmann::json::parse(byPpm.out)["treffer"];
    const nlohmann::json s = nlohmann::json::parse(byScore.out)["treffer"];
    ASSERT_GE(s.size(), 2u) << byScore.out;
    ASSERT_EQ(p.size(), s.size());
    EXPECT_EQ(s[0]["formel"], "C8H10N4O2");
    EXPECT_GT(s[0]["score"].get<double>(), 99.9);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_GE(s[i]["score"].get<double>(), 0);
        EXPECT_LE(s[i]["score"].get<double>(), 100);
        if (i == 0) continue;
        EXPECT_LE(s[i]["score"].get<double>(), s[i - 1]["score"].get<double>());
        EXPECT_LE(std::fabs(p[i - 1]["abweichung_ppm"].get<double>()),
                  std::fabs(p[i]["abweichung_ppm"].get<double>()));
    }
    // The monoisotopic peak carries most of the score; a formula that expects peaks the
    // list lacks loses the rest.
    for (std::size_t i = 1; i < s.size(); ++i)
        EXPECT_LT(s[i]["score"].get<double>(), s[0]["score"].get<double>()) << s[i];
    const auto sulfur =
        std::find_if(s.begin(), s.end(), [](const auto& t) { return t["formel"] == "C8H18OS2"; });
    ASSERT_NE(sulfur, s.end()) << byScore.out;
    EXPECT_LT((*sulfur)["score"].get<double>(), 90);

    const auto text =
        dir.run(std::string("fragment --masse 195.087652 --ion '[M+H]+' --toleranz 2ppm "
                            "--beobachtet peaks.csv ") +
                kCaffeineRanges);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("RDBE  Score\n"), std::string::npos) << text.out;
}

TEST_F(CliAccurateFragment, BatchOfTargets) {
    dir.write("ziele.txt", "195.087652\n\nabc\n217.069596\n");
    const std::string call = std::string("fragment --masse - --ion '[M+H]+' --toleranz 2ppm ") +
                             kCaffeineRanges + " < ziele.txt";
    const auto r = dir.run(call);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "zeile\tmz\tformel\tion\tmasse\tppm\tmda\trdbe\tfehler");
    EXPECT_NE(r.out.find("\n1\t195.087652\tC8H10N4O2\tC8H11N4O2^+\t195.087652\t"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n3\tabc\t"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Zeile 3: Keine Zahl für m/z: abc"), std::string::npos) << r.err;

    const auto j = dir.run("--json " + call);
    std::istringstream lines(j.out);
    std::string line;
    std::vector<nlohmann::json> records;
    while (std::getline(lines, line)) records.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(records.size(), 4u) << j.out;
    EXPECT_EQ(records[0]["zeile"], 1);
    EXPECT_EQ(records[0]["treffer"][0]["formel"], "C8H10N4O2");
    EXPECT_EQ(records[1]["zeile"], 2);
    EXPECT_EQ(records[1]["fehler"], "Kein Wert für m/z");
    EXPECT_EQ(records[2]["zeile"], 3);
    EXPECT_EQ(records[2]["fehler"], "Keine Zahl für m/z: abc");
    EXPECT_EQ(records[3]["zeile"], 4);
    // Caffeine's [M+Na]+ read as [M+H]+: none of caffeine's formulas.
    for (const auto& t : records[3]["treffer"]) EXPECT_NE(t["formel"], "C8H10N4O2");
}

TEST_F(CliAccurateFragment, RefusalsNameTheArgument) {
    dir.write("leer.csv", "m/z;Intensität\n");
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"--element Xx=0-2", 2, "Element nicht in der Elementdatei für --element: Xx=0-2"},
        {"--element C=5-2", 2, "Leerer Bereich für --element, BIS kleiner als VON: C=5-2"},
        {"--element C=0-10001", 2, "Bereich für --element außerhalb 0 bis 10000: C=0-10001"},
        {"--element C0-5", 2, "Ungültige Angabe für --element (SYMBOL=VON-BIS): C0-5"},
        {"--element 14C=0-1", 2, "Isotop nicht in der Elementdatei für --element: 14C=0-1"},
        {"--element C=-1-5", 2, "Ungültiger Bereich für --element (VON-BIS): C=-1-5"},
        {"--toleranz 5ppx --ion M", 2, "Keine Zahl für --toleranz: 5ppx"},
        {"--toleranz -1ppm --ion M", 2, "--toleranz außerhalb 0 bis 1000000: -1ppm"},
        {"--toleranz 2000000mDa", 2, "--toleranz außerhalb 0 bis 1000000: 2000000mDa"},
        {"--rdbe 40-0", 2, "Leerer Bereich für --rdbe, MAX kleiner als MIN: 40-0"},
        {"--rdbe a-b", 2, "Ungültiger Bereich für --rdbe (MIN-MAX): a-b"},
        {"--rdbe-ganzzahlig --rdbe-halbzahlig", 2,
         "--rdbe-ganzzahlig und --rdbe-halbzahlig schließen einander aus"},
        {"--sortierung abc --ion M", 2, "--sortierung ppm oder score, nicht: abc"},
        {"--sortierung score", 2, "--sortierung score braucht --beobachtet DATEI"},
        {"--beobachtet fehlt.csv", 3, "--beobachtet: Datei nicht gefunden: fehlt.csv"},
        {"--beobachtet leer.csv", 1, "Keine Peaks in der Datei für --beobachtet: leer.csv"},
        {"--ion M --bereich 0-5", 2,
         "--bereich gilt den Elementen einer Formel; ohne Formel --element SYMBOL=VON-BIS"},
        {"CH --ion M --bereich 0-5 --bereich 0-5 --bereich 0-5", 2,
         "Mehr Bereiche als Elemente: 3 für 2"},
        {"CH --ion M --bereich 0-20000", 2, "Bereich für --bereich außerhalb 0 bis 10000: 0-20000"},
        {"CH4^+ --ion M", 1,
         "Die Formel nennt nur die Elemente; die Ladung gehört zu --ion: CH4^+"},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.args);
        const auto r = dir.run(std::string("fragment --masse 200 ") + t.args);
        EXPECT_EQ(r.status, t.status);
        EXPECT_EQ(r.err, std::string(t.message) + "\n");
        EXPECT_EQ(r.out, "");
    }
    // An ion that does not read, with where it stops.
    const auto ion = dir.run("fragment --masse 200 --ion '[M+Qq]+'");
    EXPECT_EQ(ion.status, 1);
    EXPECT_EQ(ion.err.rfind("Ungültiges Ion für --ion an Stelle ", 0), 0u) << ion.err;
    // A target that is no positive number.
    const auto target = dir.run("fragment --masse -5 --ion M");
    EXPECT_EQ(target.status, 2);
    EXPECT_NE(target.err.find("--masse"), std::string::npos) << target.err;
}

}  // namespace
}  // namespace molarix
