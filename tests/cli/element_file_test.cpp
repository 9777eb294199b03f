// Which element file the command line reads: --pse names it; without it the current
// folder's PSE.DAT, then $MOLARIX_HOME/PSE.DAT, ~/Molarix/PSE.DAT and the installed copy
// beside the program; a missing one names the places tried. The file is opened for reading
// only, and a loop of links is named.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "cli_support.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

namespace fs = std::filesystem;
using test::CliFolder;

// A table whose carbon has the given atomic mass, so that each place's file is known by
// the molar mass it gives.
PseTabelle tableWithCarbon(long double masse) {
    PseTabelle t = testing::fixturePse();
    t[6].atommasse = masse;
    return t;
}

std::string carbonOf(const test::CliResult& r) {
    if (r.status != 0) return "status " + std::to_string(r.status) + ": " + r.err;
    return r.out.substr(0, r.out.find('\n'));
}

// The installed layout: a copy of the tool in bin/ and, if wanted, the element file in
// share/molarix/ beside it.
struct Installed {
    explicit Installed(const CliFolder& dir, bool withFile) {
        program = dir.path("prefix/bin/molarix-cli");
        fs::create_directories(dir.path("prefix/bin"));
        fs::copy_file(MOLARIX_CLI, program);
        fs::permissions(program, fs::perms::owner_all);
        data = dir.path("prefix/share/molarix/PSE.DAT");
        if (withFile) {
            fs::create_directories(dir.path("prefix/share/molarix"));
            psespeichern(tableWithCarbon(40.0L), data);
        }
    }
    std::string program;
    std::string data;
};

TEST(CliElementFile, TheFirstPlaceThatHoldsTheFileWins) {
    struct Case {
        const char* what;
        bool here, molarixHome, homeMolarix, installed;
        const char* carbon;  // the molar mass of C that tells the file read
    } cases[] = {
        {"the current folder first", true, true, true, true, "Molmasse     10.000"},
        {"then $MOLARIX_HOME", false, true, true, true, "Molmasse     20.000"},
        {"then ~/Molarix", false, false, true, true, "Molmasse     30.000"},
        {"then the installed copy", false, false, false, true, "Molmasse     40.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CliFolder dir;
        const Installed installed(dir, c.installed);
        fs::create_directories(dir.path("work"));
        fs::create_directories(dir.path("mh"));
        fs::create_directories(dir.path("Molarix"));
        if (c.here) psespeichern(tableWithCarbon(10.0L), dir.path("work/PSE.DAT"));
        if (c.molarixHome) psespeichern(tableWithCarbon(20.0L), dir.path("mh/PSE.DAT"));
        if (c.homeMolarix) psespeichern(tableWithCarbon(30.0L), dir.path("Molarix/PSE.DAT"));
        const auto r = dir.runProgram("export MOLARIX_HOME='" + dir.path("mh") + "'; cd work; ",
                                      installed.program, "molmasse C");
        EXPECT_EQ(carbonOf(r), c.carbon);
        // --pse names the file, wherever the others are.
        if (c.installed) {
            const auto named =
                dir.runProgram("", installed.program, "--pse '" + installed.data + "' molmasse C");
            EXPECT_EQ(carbonOf(named), "Molmasse     40.000");
        }
    }
}

TEST(CliElementFile, NoFileNamesThePlacesTried) {
    CliFolder dir;
    const Installed installed(dir, false);
    fs::create_directories(dir.path("mh"));
    const std::string places = "./PSE.DAT, " + dir.path("mh/PSE.DAT") + ", " +
                               dir.path("Molarix/PSE.DAT") + ", " + installed.data;
    struct Case {
        const char* args;
        std::string err;
        nlohmann::json json;
    } cases[] = {
        {"molmasse H2O", "Datei nicht gefunden (PSE.DAT), gesucht: " + places + "\n", nullptr},
        {"--json pruefen",
         "Datei nicht gefunden (PSE.DAT), gesucht: " + places + "\n",
         {{"fehler", "Datei nicht gefunden (PSE.DAT), gesucht: " + places}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = dir.runProgram("export MOLARIX_HOME='" + dir.path("mh") + "'; ",
                                      installed.program, c.args);
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, c.err);
        if (!c.json.is_null()) {
            EXPECT_EQ(nlohmann::json::parse(r.out), c.json);
        }
    }
    // Without MOLARIX_HOME the list has one place less.
    const auto r = dir.runProgram("", installed.program, "molmasse H2O");
    EXPECT_EQ(r.err, "Datei nicht gefunden (PSE.DAT), gesucht: ./PSE.DAT, " +
                         dir.path("Molarix/PSE.DAT") + ", " + installed.data + "\n");
}

// What --pse and the found files do when something is wrong with them.
TEST(CliElementFile, FileProblemsAreNamed) {
    CliFolder dir;
    fs::create_directories(dir.path("mh"));
    psespeichern(testing::fixturePse(), dir.path("mh/PSE.DAT"));
    ::truncate(dir.path("mh/PSE.DAT").c_str(), 1000);
    ASSERT_EQ(::symlink("b.dat", dir.path("a.dat").c_str()), 0);
    ASSERT_EQ(::symlink("a.dat", dir.path("b.dat").c_str()), 0);
    struct Case {
        const char* environment;
        const char* args;
        int status;
        std::string err;
    } cases[] = {
        // --pse without its file.
        {"", "--pse", 2, "--pse braucht eine Datei: --pse DATEI\n"},
        {"", "--json --pse", 2, "--pse braucht eine Datei: --pse DATEI\n"},
        {"", "--pse= molmasse H2O", 2, "--pse braucht eine Datei: --pse DATEI\n"},
        {"", "--pse '' molmasse H2O", 2, "--pse braucht eine Datei: --pse DATEI\n"},
        // A loop of symbolic links says so, named or found.
        {"", "--pse a.dat element 1", 3, "Zu viele symbolische Verknüpfungen (eine Schleife?)\n"},
        // A damaged file found beyond the current folder is named with its path.
        {"MOLARIX_HOME=mh", "element 1", 3, "Lesen nach Dateiende (EOF): mh/PSE.DAT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " " + c.args);
        const auto r = dir.runWith(c.environment, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    // The current folder's PSE.DAT as a loop of links: its error alone, as always.
    ASSERT_EQ(::symlink("PSE.DAT", dir.path("PSE.DAT").c_str()), 0);
    const auto loop = dir.run("element 1");
    EXPECT_EQ(loop.status, 3);
    EXPECT_EQ(loop.err, "Zu viele symbolische Verknüpfungen (eine Schleife?)\n");
}

// The command line never saves, so it opens the file for reading only: a user who may
// read but not write the file (the installed copy under share/) gets the calculation.
TEST(CliElementFile, AFileTheUserMayOnlyReadServes) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
    CliFolder dir;
    psespeichern(testing::fixturePse(), dir.path("PSE.DAT"));
    ::chmod(dir.path("PSE.DAT").c_str(), 0444);
    ::chmod(dir.path("").c_str(), 0755);
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    for (const char* args : {"molmasse H2O", "--pse PSE.DAT molmasse H2O"}) {
        SCOPED_TRACE(args);
        // The program path is run through setpriv; the test's shell stays root.
        const auto r = dir.runProgram("", "/usr/bin/env", nobody + "'" MOLARIX_CLI "' " + args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 19), "Molmasse     18.015");
    }
}

}  // namespace
}  // namespace molarix
