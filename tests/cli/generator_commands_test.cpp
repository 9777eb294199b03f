#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fixture_elements.h"
#include "cli_support.h"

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

}  // namespace
}  // namespace molarix
