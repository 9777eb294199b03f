#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli_support.h"
#include "engine/generator/candidate_search.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

using test::CliFolder;

TEST(CliFragment, JsonHitsWithCountsAndFormula) {
    CliFolder dir;
    psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
    auto r = dir.run(
        "--json fragment CHO --masse 180.156 --bereich 5-6 --bereich 12-12 "
        "--bereich 6-7");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto hits = nlohmann::json::parse(r.out)["treffer"];
    // C6H12O6 = 6 * 12.011 + 12 * 1.008 + 6 * 15.999 = 180.156; C5H12O7 (76.055 + 12.096 +
    // 111.993 = 200.144) and the others are far away.
    ASSERT_EQ(hits.size(), 1u) << r.out;
    const long double c = Real48(12.011L), h = Real48(1.008L), o = Real48(15.999L);
    const Real48 mC = Real48(6 * c);
    const Real48 mCH = static_cast<long double>(mC) + static_cast<long double>(Real48(12 * h));
    const Real48 m = static_cast<long double>(mCH) + static_cast<long double>(Real48(6 * o));
    EXPECT_EQ(hits[0]["masse"].get<double>(), m.toDouble());
    EXPECT_EQ(hits[0]["abweichung"].get<double>(),
              Real48(static_cast<long double>(m) - static_cast<long double>(Real48(180.156L)))
                  .toDouble());
    EXPECT_EQ(hits[0]["formel"], " C6  H12 O6 ");
    EXPECT_EQ(hits[0]["anzahlen"], nlohmann::json::array({6, 12, 6}));
}

TEST(CliFragment, TextRowsAsThePageShowsThem) {
    CliFolder dir;
    psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
    // Default ranges 0 to 5 and tolerance 0.5: CH4 at 16.043, H alone cannot get there.
    auto r = dir.run("fragment CH4 --masse 16");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "   16.043 :  0.04 :  C1  H4\n");
    r = dir.run("fragment CH --masse 14.027 --toleranz 1.1 --bereich 1-1 --bereich 0-5");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "   13.019 : -1.01 :  C1  H1\n"
              "   14.027 :  0.00 :  C1  H2\n"
              "   15.035 :  1.01 :  C1  H3\n");
}

TEST(CliFragment, RefusalsGoToStderr) {
    CliFolder dir;
    psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
    const struct {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"fragment H2o --masse 3", 1, "H2o\n  ^\n"},
        {"fragment CH --masse 3 --bereich -1-5", 2, "Bereich außerhalb 0 bis 200: -1-5\n"},
        {"fragment CH --masse 3 --bereich 0-201", 2, "Bereich außerhalb 0 bis 200: 0-201\n"},
        {"fragment CH --masse 3 --bereich 0-5 --bereich 0-5 --bereich 0-5", 2,
         "Mehr Bereiche als Elemente: 3 für 2\n"},
        {"fragment HHHHHHHHHHHHHHHH --masse 3", 1,
         "Der Generator kombiniert höchstens 15 Elemente\n"},
        {"fragment CH --masse 1,5", 2, "Keine Zahl für --masse: 1,5\n"},
        {"fragment CH", 2,
         "Aufruf: molarix-cli fragment FORMEL --masse M [--toleranz T] "
         "[--bereich VON-BIS ...]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = dir.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
}

// The fixture table with phosphorus, for searches over C, H, N, O, P and S.
PseTabelle chnopsTable() {
    PseTabelle pse = testing::fixturePse();
    pse[15].symbol.assign(" P");
    pse[15].ordnungszahl = 15;
    pse[15].atommasse = 30.974L;
    pse[15].isotopenzahl = 1;
    pse[15].isotope[1] = {31, Real48(30.97376163L), Real48(1.0L)};
    return pse;
}

struct BruteHit {
    std::vector<int> counts;
    double masse;
    bool operator==(const BruteHit&) const = default;
};

// Every combination of counts, in list order (the last slot varying fastest), summed as
// the generator's rule says: vielfache u * masse rounded to Real48, added slot by slot with
// each sum rounded to Real48; a hit when |m - ziel| rounded to Real48 is at most the
// tolerance and m lies below ziel + tolerance. Written out here, without the search.
std::vector<BruteHit> bruteForce(const std::vector<long double>& masses,
                                 const std::vector<int>& bis, long double ziel, long double tol) {
    const Real48 z(ziel), t(tol);
    std::vector<BruteHit> hits;
    std::vector<int> c(masses.size(), 0);
    for (;;) {
        long double m = 0;
        for (std::size_t h = 0; h < masses.size(); ++h) {
            // The element file holds each mass as a Real48.
            const long double masse = Real48(masses[h]);
            const Real48 vielfaches(static_cast<long double>(c[h]) * masse);
            m = static_cast<long double>(Real48(static_cast<long double>(vielfaches) + m));
        }
        const long double d = std::fabs(m - static_cast<long double>(z));
        if (static_cast<long double>(Real48(d)) <= static_cast<long double>(t) &&
            m < static_cast<long double>(z) + static_cast<long double>(t)) {
            hits.push_back({c, static_cast<double>(m)});
        }
        std::size_t h = masses.size();
        while (h > 0 && c[h - 1] == bis[h - 1]) c[--h] = 0;
        if (h == 0) break;
        ++c[h - 1];
    }
    return hits;
}

std::ostream& operator<<(std::ostream& os, const BruteHit& h) {
    for (std::size_t i = 0; i < h.counts.size(); ++i) os << (i ? "." : "") << h.counts[i];
    return os << " @ " << h.masse;
}

std::vector<BruteHit> hitsOf(const nlohmann::json& j) {
    std::vector<BruteHit> hits;
    for (const auto& t : j["treffer"]) {
        hits.push_back({t["anzahlen"].get<std::vector<int>>(), t["masse"].get<double>()});
    }
    return hits;
}

// High-resolution searches: each element with its most abundant isotope's exact mass, the
// tolerance in parts per million of the target; the hits are those of a brute-force
// enumeration, in the same order.
TEST(CliFragment, MonoisotopicAndPpmSearchesAgreeWithBruteForce) {
    CliFolder dir;
    psespeichern(chnopsTable(), dir.path("PSE.DAT"));
    const std::vector<int> bis = {20, 40, 4, 8, 2, 2};
    const std::string ranges =
        " --bereich 0-20 --bereich 0-40 --bereich 0-4 --bereich 0-8 --bereich 0-2 --bereich 0-2";
    const std::vector<long double> mono = {12.0L,           1.00782503207L, 14.0030740048L,
                                           15.99491461956L, 30.97376163L,   31.97207100L};
    const std::vector<long double> average = {12.011L, 1.008L, 14.007L, 15.999L, 30.974L, 32.06L};
    struct Case {
        const char* options;
        const std::vector<long double>& masses;
        long double ziel, tol;
    } cases[] = {
        {"--masse 250.0845 --toleranz 20ppm --monoisotopisch", mono, 250.0845L,
         250.0845L * 20 / 1e6L},
        {"--masse 250.0845 --toleranz 0.01 --monoisotopisch", mono, 250.0845L, 0.01L},
        {"--masse 310.31 --toleranz 100ppm", average, 310.31L, 310.31L * 100 / 1e6L},
        {"--masse 300 --toleranz '2.5 ppm' --monoisotopisch", mono, 300.0L, 300.0L * 2.5L / 1e6L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto r = dir.run(std::string("--json fragment CHNOPS ") + c.options + ranges);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<BruteHit> expected = bruteForce(c.masses, bis, c.ziel, c.tol);
        EXPECT_FALSE(expected.empty());
        const std::vector<BruteHit> found = hitsOf(nlohmann::json::parse(r.out));
        EXPECT_EQ(found.size(), expected.size());
        for (std::size_t i = 0; i < std::min(found.size(), expected.size()); ++i) {
            ASSERT_EQ(found[i], expected[i]) << "hit " << i;
        }
    }
}

// Whether text is the library's dump of the same JSON except that every number is written
// with the shortest digits that give back its double (the library's own digits are at
// times one longer: 999.9956714259461 for 999.995671425946).
::testing::AssertionResult sameButShortestNumbers(const std::string& text,
                                                  const std::string& dump) {
    std::size_t i = 0, j = 0;
    bool inString = false;
    auto numberAt = [](const std::string& s, std::size_t& k) {
        const std::size_t start = k;
        while (k < s.size() &&
               std::string_view("+-.0123456789eE").find(s[k]) != std::string::npos) {
            ++k;
        }
        return s.substr(start, k - start);
    };
    while (i < text.size() && j < dump.size()) {
        const char c = text[i];
        if (!inString && (c == '-' || (c >= '0' && c <= '9'))) {
            const std::string a = numberAt(text, i);
            const std::string b = numberAt(dump, j);
            const double x = std::stod(b);
            if (std::stod(a) != x || a.size() > b.size()) {
                return ::testing::AssertionFailure() << a << " for " << b;
            }
            continue;
        }
        if (c != dump[j]) {
            return ::testing::AssertionFailure() << "differs at " << i << ": " << text.substr(i, 40)
                                                 << " / " << dump.substr(j, 40);
        }
        if (c == '"' && (i == 0 || text[i - 1] != '\\')) inString = !inString;
        ++i;
        ++j;
    }
    if (i != text.size() || j != dump.size()) return ::testing::AssertionFailure() << "lengths";
    return ::testing::AssertionSuccess();
}

// The hits are written without the JSON library and without the hit list's strings: their
// text must still be theirs, the numbers in their shortest form.
TEST(CliFragment, HitsAreWrittenAsTheLibraryAndTheHitListWriteThem) {
    CliFolder dir;
    psespeichern(chnopsTable(), dir.path("PSE.DAT"));
    const std::string search =
        "fragment CHNOPS --masse 400 --toleranz 0.5 --bereich 0-40 --bereich 0-80 --bereich 0-10 "
        "--bereich 0-15 --bereich 0-4 --bereich 0-4";
    const auto json = dir.run("--json " + search);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto parsed = nlohmann::json::parse(json.out);
    ASSERT_GT(parsed["treffer"].size(), 1000u);
    std::string redone = "{\n  \"treffer\": [";
    for (std::size_t i = 0; i < parsed["treffer"].size(); ++i) {
        redone += (i ? ",\n    " : "\n    ") + parsed["treffer"][i].dump();
    }
    redone += "\n  ]\n}\n";
    EXPECT_TRUE(sameButShortestNumbers(json.out, redone));

    // The text rows as the hit list's own functions write them.
    const auto text = dir.run(search);
    ASSERT_EQ(text.status, 0) << text.err;
    const PseTabelle pse = chnopsTable();
    FormulaState f;
    setFormula(f, "CHNOPS");
    formelleeren(f);
    formelzerlegen(f, pse);
    std::string rows;
    for (const auto& t : parsed["treffer"]) {
        std::vector<std::uint8_t> counts;
        for (int n : t["anzahlen"]) counts.push_back(static_cast<std::uint8_t>(n));
        const Real48 m(t["masse"].get<double>());
        std::string row = hitMassText(m) + hitDeviationText(m, Real48(400.0L)) +
                          formelaufbereiten(f.formelteile, counts.data(), 6);
        rows += row.erase(row.find_last_not_of(' ') + 1) + "\n";
    }
    EXPECT_EQ(text.out, rows);
}

}  // namespace
}  // namespace molarix
