// The element table and its file: initialisation, the byte layout of PSE.DAT, loading and
// saving with real file-system failures in a temporary folder, and the abundance check.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/run_error.h"
#include "engine/elements/element_table.h"

namespace molarix {
namespace {

namespace fs = std::filesystem;

// ---- helpers ---------------------------------------------------------------------------

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "molarix-pse-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name = "PSE.DAT") const { return (path_ / name).string(); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
        return names;
    }

  private:
    fs::path path_;
};

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

std::string hex(const std::string& bytes) {
    std::string s;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        s += buf;
    }
    if (!s.empty()) s.pop_back();
    return s;
}

// Equal byte strings, or where they part.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t k = 0;
    while (k < actual.size() && k < expected.size() && actual[k] == expected[k]) ++k;
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << k;
}

// The message of the RunError that f throws, or "(no error)".
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const RunError& e) {
        return e.what();
    }
    return "(no error)";
}

// Deterministic pseudo-random numbers for tables full of different bytes.
class Bits {
  public:
    explicit Bits(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return state_ ^ (state_ >> 29);
    }

  private:
    std::uint64_t state_;
};

// Any Real48 value, sign, exponent and all 39 fraction bits drawn at random; now and then 0.
Real48 anyReal(Bits& bits) {
    const std::uint64_t r = bits.next();
    if (r % 13 == 0) return Real48(0);
    const int e = 1 + static_cast<int>((r >> 8) % 255);                 // 1..255
    const auto fraction = static_cast<long double>(bits.next() >> 25);  // 39 bits
    const long double m = 1.0L + std::ldexp(fraction, -39);
    const long double v = std::ldexp(m, e - 129);
    return Real48((r & 1) ? -v : v);  // exact: no rounding happens
}

// A table in which every field, the reserved byte and the unused symbol characters hold
// something different from record to record.
std::unique_ptr<PseTabelle> variedTable(std::uint64_t seed) {
    auto pse = std::make_unique<PseTabelle>();
    Bits bits(seed);
    for (int i = 0; i <= 120; ++i) {
        elementdaten& e = (*pse)[i];
        const std::uint64_t r = bits.next();
        e.symbol.length = static_cast<std::uint8_t>(r % 3);
        e.symbol.chars = {static_cast<char>(0x20 + (r >> 8) % 224),
                          static_cast<char>(0x20 + (r >> 16) % 224)};
        e.ordnungszahl = static_cast<std::uint8_t>(r >> 24);
        e.atommasse = anyReal(bits);
        e.isotopenzahl = static_cast<std::uint8_t>((r >> 32) % 11);
        e.reserviert = static_cast<std::uint8_t>(r >> 40);
        for (int j = 1; j <= 10; ++j) {
            e.isotope[j].massenzahl = static_cast<std::int32_t>(bits.next());
            e.isotope[j].masse = anyReal(bits);
            e.isotope[j].haeufigkeit = anyReal(bits);
        }
    }
    return pse;
}

std::unique_ptr<PseTabelle> freshTable() {
    auto pse = std::make_unique<PseTabelle>();
    pseinit(*pse);
    return pse;
}

std::string fileImage(const PseTabelle& pse) {
    std::string bytes;
    for (const auto& e : pse) {
        const RecordBytes b = encodeRecord(e);
        bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return bytes;
}

// Runs body in a child process, after prepare, and hands back the message of the
// RunError it threw ("(no error)" when it returned). The child may change its user or
// its limits without touching the test process. prepare returns "" when it succeeded,
// else why the case cannot run here.
struct ChildOutcome {
    std::string skipReason;
    std::string message;
};

ChildOutcome inChild(const std::function<std::string()>& prepare,
                     const std::function<void()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return {"", "pipe failed"};
    const pid_t pid = ::fork();
    if (pid < 0) return {"", "fork failed"};
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        const std::string why = prepare();
        if (!why.empty()) {
            out = "\x01" + why;
        } else {
            try {
                out = errorOf(body);
            } catch (const std::exception& e) {
                out = std::string("unexpected exception: ") + e.what();
            }
        }
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return {"", "child did not finish normally"};
    if (!out.empty() && out[0] == '\x01') return {out.substr(1), ""};
    return {"", out};
}

// Drops root: the file-access checks then apply as they do for a user.
std::string becomeNobody() {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        return std::string("cannot drop root: ") + std::strerror(errno);
    }
    return "";
}

// ---- pseinit ---------------------------------------------------------------------------

TEST(PseInit, ClearsEveryByteAndNumbersTheRecords) {
    auto pse = variedTable(1);
    pseinit(*pse);
    for (int i = 0; i <= 120; ++i) {
        SCOPED_TRACE(i);
        RecordBytes expected{};
        expected[3] = static_cast<std::uint8_t>(i);
        EXPECT_EQ(encodeRecord((*pse)[i]), expected);
        // The characters behind an empty symbol are cleared too.
        EXPECT_EQ((*pse)[i].symbol.chars[0], '\0');
        EXPECT_EQ((*pse)[i].symbol.chars[1], '\0');
    }
}

// ---- the file --------------------------------------------------------------------------

class PseFile : public ::testing::Test {
  protected:
    TempFolder folder;
    const std::string path = folder.file();
};
using PseFileRegression = PseFile;

TEST_F(PseFile, SaveLaysOutTheRecordsByteForByte) {
    auto pse = freshTable();
    elementdaten& h = (*pse)[1];
    h.symbol.assign(" H");
    h.atommasse = Real48(1.0L);
    h.isotopenzahl = 2;
    h.reserviert = 0xA5;
    h.isotope[2].massenzahl = -2;
    h.isotope[2].masse = Real48(0.1L);
    h.isotope[2].haeufigkeit = Real48(-1.0L);
    (*pse)[120].isotope[10].massenzahl = 0x01020304;
    (*pse)[120].isotope[10].haeufigkeit = Real48(0.5L);
    psespeichern(*pse, path);

    const std::string b = readBytes(path);
    ASSERT_EQ(b.size(), 20812u);
    struct Case {
        std::size_t offset;
        std::size_t length;
        const char* bytes;
    } cases[] = {
        {0, 12, "00 00 00 00 00 00 00 00 00 00 00 00"},                // record 0
        {172, 4, "02 20 48 01"},                                       // " H", number 1
        {176, 6, "81 00 00 00 00 00"},                                 // atommasse 1.0
        {182, 2, "02 A5"},                                             // count, reserved byte
        {184, 16, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},  // isotope 1
        {200, 4, "FE FF FF FF"},                                       // isotope 2: -2
        {204, 6, "7D CD CC CC CC 4C"},                                 // 0.1
        {210, 6, "81 00 00 00 00 80"},                                 // -1.0
        {172 * 2 + 3, 1, "02"},
        {172 * 120 + 3, 1, "78"},  // ordnungszahl 120
        {172 * 120 + 156, 16, "04 03 02 01 00 00 00 00 00 00 80 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(hex(b.substr(c.offset, c.length)), c.bytes);
    }
}

TEST_F(PseFile, SaveThenLoadGivesBackEveryByte) {
    auto original = variedTable(2);
    psespeichern(*original, path);
    EXPECT_EQ(fs::file_size(path), 20812u);

    auto loaded = variedTable(3);
    pseladen(*loaded, path);
    for (int i = 0; i <= 120; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*loaded)[i], (*original)[i]);
        // Including what no field comparison of the symbol text would notice.
        EXPECT_EQ((*loaded)[i].symbol.chars, (*original)[i].symbol.chars);
        EXPECT_EQ((*loaded)[i].reserviert, (*original)[i].reserviert);
    }
    // A second save writes the same bytes again.
    const std::string first = readBytes(path);
    psespeichern(*loaded, path);
    EXPECT_TRUE(sameBytes(readBytes(path), first));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PSE.DAT"});
}

// A Real48 whose exponent byte is 0 is 0 whatever its other bytes hold, and the codec
// spells 0 as six zero bytes. Such fields keep the bytes they were read from for as long
// as they hold 0: a load followed by a save gives back every byte, and a record edited in
// one field changes in that field's bytes only.
TEST_F(PseFileRegression, LoadThenSaveKeepsEveryByteOfZerosSpelledOtherwise) {
    const std::vector<Real48::Bytes> zeros = {
        {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // a negative zero with every fraction bit
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x80},  // the sign alone
        {0x00, 0x12, 0x34, 0x56, 0x78, 0x1A},
        {0x00, 0x01, 0x00, 0x00, 0x00, 0x00},
    };
    // The Real48 fields of a record: the atomic mass, then mass and abundance of each
    // isotope.
    std::vector<std::size_t> fields = {4};
    for (std::size_t j = 0; j < 10; ++j) {
        fields.push_back(12 + 16 * j + 4);
        fields.push_back(12 + 16 * j + 10);
    }
    std::string image = fileImage(*variedTable(11));
    Bits bits(12);
    int spelled = 0;
    for (std::size_t record = 0; record <= 120; ++record) {
        for (std::size_t field : fields) {
            if (bits.next() % 3 != 0) continue;
            const Real48::Bytes& zero = zeros[bits.next() % zeros.size()];
            image.replace(record * kRecordSize + field, zero.size(),
                          reinterpret_cast<const char*>(zero.data()), zero.size());
            ++spelled;
        }
    }
    ASSERT_GT(spelled, 500);
    writeBytes(path, image);

    auto pse = freshTable();
    pseladen(*pse, path);
    EXPECT_EQ(static_cast<long double>((*pse)[0].atommasse) == 0.0L,
              static_cast<unsigned char>(image[4]) == 0);  // read as the values they are
    psespeichern(*pse, path);
    EXPECT_TRUE(sameBytes(readBytes(path), image));
    for (int i = 0; i <= 120; ++i) {
        const auto at = static_cast<std::ptrdiff_t>(kRecordSize) * i;
        RecordBytes expected;
        std::copy(image.begin() + at, image.begin() + at + kRecordSize, expected.begin());
        EXPECT_EQ(encodeRecord((*pse)[i]), expected) << "record " << i;
    }

    // Record 7 edited: its atomic mass becomes 12 and its first isotope's abundance 0
    // (whatever it was); the other fields keep their bytes, zeros and all.
    const std::size_t record7 = 7 * kRecordSize;
    (*pse)[7].atommasse = Real48(12.0L);
    (*pse)[7].isotope[1].haeufigkeit = Real48(0);
    psespeichern(*pse, path);
    std::string edited = image;
    edited.replace(record7 + 4, 6, "\x84\x00\x00\x00\x00\x40", 6);  // 12.0
    const bool wasZero = static_cast<unsigned char>(image[record7 + 22]) == 0;
    if (!wasZero) edited.replace(record7 + 22, 6, 6, '\0');  // a zero spelled anew
    EXPECT_TRUE(sameBytes(readBytes(path), edited));
    // A record that was never read is written as the codec spells it.
    EXPECT_EQ(encodeRecord(elementdaten{}), RecordBytes{});
    // The bytes read are no part of the value.
    elementdaten fresh = (*pse)[7];
    fresh.fromFile = ReadBytes{};
    EXPECT_EQ(fresh, (*pse)[7]);
}

TEST_F(PseFile, DefaultFileIsPseDatInTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    auto original = variedTable(4);
    auto loaded = freshTable();
    const std::string saveError = errorOf([&] { psespeichern(*original); });
    const std::string loadError = errorOf([&] { pseladen(*loaded); });
    fs::current_path(before);
    EXPECT_EQ(saveError, "(no error)");
    EXPECT_EQ(loadError, "(no error)");
    EXPECT_EQ(fs::file_size(path), 20812u);
    EXPECT_EQ(*loaded, *original);
}

TEST_F(PseFile, SaveDropsTheBytesBeyondTheTable) {
    writeBytes(path, std::string(30000, '\x55'));
    auto pse = variedTable(5);
    psespeichern(*pse, path);
    EXPECT_TRUE(sameBytes(readBytes(path), fileImage(*pse)));
}

// A file shorter than the table loads the complete records, the record it ends in gets the
// bytes that were there over its old contents, and the rest stays; a longer one loads
// normally.
TEST_F(PseFile, LoadOfFilesOfEverySize) {
    struct Case {
        std::size_t size;
        bool eof;
    } cases[] = {
        {0, true},           {1, true},     {171, true},    {172, true},    {172 * 5 + 3, true},
        {20812 - 172, true}, {20811, true}, {20812, false}, {20813, false}, {25000, false},
    };
    auto onDisk = variedTable(6);
    std::string image = fileImage(*onDisk);
    image += std::string(25000 - image.size(), '\x77');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        writeBytes(path, image.substr(0, c.size));
        auto before = variedTable(7);
        auto pse = variedTable(7);
        const std::string message = errorOf([&] { pseladen(*pse, path); });
        EXPECT_EQ(message, c.eof ? "Lesen nach Dateiende (EOF)" : "(no error)");
        for (int i = 0; i <= 120; ++i) {
            const std::size_t begin = kRecordSize * static_cast<std::size_t>(i);
            RecordBytes expected = encodeRecord((*before)[i]);
            const RecordBytes fromFile = encodeRecord((*onDisk)[i]);
            for (std::size_t k = 0; k < kRecordSize && begin + k < c.size; ++k) {
                expected[k] = fromFile[k];
            }
            EXPECT_EQ((*pse)[i], decodeRecord(expected)) << "record " << i;
            // Byte for byte too, where bytes mixed from two records spell a zero otherwise.
            EXPECT_EQ(encodeRecord((*pse)[i]), expected) << "record " << i;
        }
    }
}

TEST_F(PseFile, MissingFileAtStartLeavesTheInitialisedTable) {
    auto pse = freshTable();
    EXPECT_EQ(errorOf([&] { pseladen(*pse, path); }), "Datei nicht gefunden");
    for (int i = 0; i <= 120; ++i) {
        SCOPED_TRACE(i);
        const elementdaten& e = (*pse)[i];
        EXPECT_TRUE(e.symbol.empty());
        EXPECT_EQ(e.ordnungszahl, i);
        EXPECT_EQ(static_cast<long double>(e.atommasse), 0.0L);
        EXPECT_EQ(e.isotopenzahl, 0);
        for (int j = 1; j <= 10; ++j) EXPECT_EQ(e.isotope[j], isotop{});
    }
    EXPECT_EQ(*pse, *freshTable());
}

TEST_F(PseFile, FailedLoadsLeaveTheTableAlone) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"missing file", path, [] {}, "Datei nicht gefunden"},
        {"missing folder", folder.file("fehlt/PSE.DAT"), [] {}, "Datei nicht gefunden"},
        {"name too long", folder.file(std::string(300, 'P')), [] {}, "Ungültiger Dateiname"},
        {"folder named PSE.DAT", path, [&] { fs::create_directory(path); },
         "Dateizugriff verweigert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        auto pse = variedTable(8);
        EXPECT_EQ(errorOf([&] { pseladen(*pse, c.file); }), c.message);
        EXPECT_EQ(*pse, *variedTable(8));
    }
}

TEST_F(PseFileRegression, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    // A FIFO named as the element file blocked the load for ever, waiting for a writer; a
    // device was read as if it were the file. Each load runs in a child that an alarm ends
    // after five seconds, so a load that waits fails here instead of hanging the test.
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> prepare;
    } cases[] = {
        {"FIFO", path, [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"link to a FIFO", folder.file("link"),
         [&] {
             ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0644), 0);
             fs::create_symlink(folder.file("fifo"), folder.file("link"));
         }},
        {"character device", "/dev/null", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const ChildOutcome load = inChild(
            [] {
                ::alarm(5);
                return std::string();
            },
            [&] {
                auto pse = variedTable(10);
                try {
                    pseladen(*pse, c.file);
                } catch (const RunError& e) {
                    if (*pse != *variedTable(10))
                        throw RunError(std::string(e.what()) + ", table changed");
                    throw;
                }
            });
        EXPECT_EQ(load.skipReason, "");
        EXPECT_EQ(load.message, "Dateizugriff verweigert");
    }
}

TEST_F(PseFile, SaveOntoAFolderNamedPseDatFailsAndLeavesNoTrace) {
    fs::create_directory(path);
    auto pse = variedTable(9);
    EXPECT_EQ(errorOf([&] { psespeichern(*pse, path); }), "Dateizugriff verweigert");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PSE.DAT"});
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(fs::is_empty(path));
}

// Failures that root can bring about: a file-size limit makes the writes come up short, as
// a full disk would; a used-up descriptor table stops the save before anything is written.
TEST_F(PseFile, FailedSaveLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        std::function<std::string()> prepare;
        const char* message;
    } cases[] = {
        {"file size limit below the table",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             rlimit limit{};
             ::getrlimit(RLIMIT_FSIZE, &limit);
             limit.rlim_cur = 10000;
             return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "" : "setrlimit failed";
         },
         "Kapazität der Diskette/Festplatte erschöpft"},
#ifndef __SANITIZE_ADDRESS__
        // The sanitizer runtimes need descriptors of their own to check the error's type,
        // so this case runs in the plain build only.
        {"no file descriptor left",
         [] {
             rlimit limit{};
             ::getrlimit(RLIMIT_NOFILE, &limit);
             limit.rlim_cur = 32;
             if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
             while (::open("/dev/null", O_RDONLY) >= 0) {
             }
             return "";
         },
         "Zu viele Dateien geöffnet"},
#endif
    };
    const auto old = variedTable(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        psespeichern(*old, path);
        const std::string before = readBytes(path);
        const auto pse = variedTable(11);
        const ChildOutcome outcome = inChild(c.prepare, [&] { psespeichern(*pse, path); });
        if (!outcome.skipReason.empty()) GTEST_SKIP() << outcome.skipReason;
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_TRUE(sameBytes(readBytes(path), before));
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"PSE.DAT"});
    }
}

// Regression: the save went through a new file renamed over the old one, and the rename
// replaced a write-protected PSE.DAT that truncating would have refused.
TEST_F(PseFile, WriteProtectedFileIsNeitherLoadedNorReplaced) {
    const auto old = variedTable(12);
    psespeichern(*old, path);
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.path().c_str(), 0777);  // the folder itself would take new files
    const std::string before = readBytes(path);

    auto pse = variedTable(13);
    const ChildOutcome load = inChild(becomeNobody, [&] { pseladen(*pse, path); });
    if (!load.skipReason.empty()) GTEST_SKIP() << load.skipReason;
    EXPECT_EQ(load.message, "Dateizugriff verweigert");

    const ChildOutcome save = inChild(becomeNobody, [&] { psespeichern(*pse, path); });
    EXPECT_EQ(save.message, "Dateizugriff verweigert");
    EXPECT_TRUE(sameBytes(readBytes(path), before));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"PSE.DAT"});
}

// A tool that never saves (the command line) opens the file for reading only: the same
// write-protected file, the installed copy for a normal user, then loads.
TEST_F(PseFile, ReadOnlyLoadTakesAWriteProtectedFile) {
    const auto old = variedTable(15);
    psespeichern(*old, path);
    ::chmod(path.c_str(), 0444);
    ::chmod(folder.path().c_str(), 0755);
    auto pse = variedTable(16);
    const ChildOutcome load = inChild(becomeNobody, [&] {
        pseladen(*pse, path, PseZugriff::nurLesen);
        if (!(*pse == *old)) throw RunError("table differs");
    });
    if (!load.skipReason.empty()) GTEST_SKIP() << load.skipReason;
    EXPECT_EQ(load.message, "(no error)");
}

// A loop of symbolic links is named as such, not as a bare error number.
TEST_F(PseFile, ALoopOfLinksIsNamed) {
    const std::string a = folder.file("a.dat");
    const std::string b = folder.file("b.dat");
    ASSERT_EQ(::symlink(b.c_str(), a.c_str()), 0);
    ASSERT_EQ(::symlink(a.c_str(), b.c_str()), 0);
    PseTabelle pse;
    for (const PseZugriff zugriff : {PseZugriff::lesenUndSchreiben, PseZugriff::nurLesen}) {
        try {
            pseladen(pse, a, zugriff);
            ADD_FAILURE() << "loaded a loop";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()), msg::kSymlinkLoop);
        }
    }
}

std::string octal(fs::perms mode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode));
    return buf;
}

// Regression: the new file took the default permissions instead of the old file's, so a
// save widened a PSE.DAT the user had kept private.
TEST_F(PseFile, SaveKeepsThePermissionsOfTheOldFile) {
    const auto pse = variedTable(14);
    for (const fs::perms mode :
         {fs::perms::owner_read | fs::perms::owner_write,
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        SCOPED_TRACE(octal(mode));
        writeBytes(path, "alt");
        fs::permissions(path, mode);
        psespeichern(*pse, path);
        EXPECT_EQ(octal(fs::status(path).permissions()), octal(mode));
        EXPECT_EQ(fs::file_size(path), 20812u);
    }
}

// ---- psepruefen ------------------------------------------------------------------------

// The Real48 values next to 1.001: the largest whose distance from 1 is still at most the
// long double nearest to 0.001, and the one above it.
const long double kUlp = 0x1p-39L;
const long double kJustInside = 1.0L + std::floor(std::ldexp(0.001L, 39)) * kUlp;
const long double kJustOutside = kJustInside + kUlp;

TEST(PsePruefen, ChecksTheAbundanceSumsOfElementsOneToHundred) {
    struct Element {
        int z;
        int isotopenzahl;
        std::vector<std::pair<int, long double>> haeufigkeit;  // slot, value
    };
    struct Case {
        const char* what;
        std::vector<Element> elements;
        int expected;
    } cases[] = {
        {"empty table", {}, 0},
        {"count 0 is skipped whatever the slots hold", {{5, 0, {{1, 0.3L}}}}, 0},
        {"single isotope", {{6, 1, {{1, 1.0L}}}}, 0},
        {"slots above the count are added", {{6, 1, {{1, 0.5L}, {10, 0.5L}}}}, 0},
        {"an unused slot spoils the sum", {{6, 2, {{1, 0.5L}, {2, 0.5L}, {7, 0.3L}}}}, 6},
        {"count 1 with all slots 0", {{9, 1, {}}}, 9},
        {"sum 1.0005 passes", {{7, 2, {{1, 0.6L}, {2, 0.4005L}}}}, 0},
        {"sum 1.0011 fails", {{7, 2, {{1, 0.6L}, {2, 0.4011L}}}}, 7},
        {"sum 0.9995 passes", {{7, 2, {{1, 0.6L}, {2, 0.3995L}}}}, 0},
        {"sum 0.9989 fails", {{7, 2, {{1, 0.6L}, {2, 0.3989L}}}}, 7},
        {"just inside 0.001", {{8, 1, {{1, kJustInside}}}}, 0},
        {"just outside 0.001", {{8, 1, {{1, kJustOutside}}}}, 8},
        // Nine additions of a quarter step each vanish when every partial sum is rounded
        // to Real48; summed unrounded they would push the total past the limit.
        {"rounded after every addition",
         {{8,
           10,
           {{1, kJustInside},
            {2, kUlp / 4},
            {3, kUlp / 4},
            {4, kUlp / 4},
            {5, kUlp / 4},
            {6, kUlp / 4},
            {7, kUlp / 4},
            {8, kUlp / 4},
            {9, kUlp / 4},
            {10, kUlp / 4}}}},
         0},
        {"lowest failing number",
         {{3, 1, {{1, 1.0L}}}, {40, 1, {{1, 0.5L}}}, {12, 1, {{1, 2.0L}}}},
         12},
        {"element 1 is checked", {{1, 1, {{1, 0.9L}}}}, 1},
        {"element 100 is checked", {{100, 1, {{1, 0.9L}}}}, 100},
        {"records 0 and 101..120 are never looked at",
         {{0, 1, {{1, 0.5L}}}, {101, 1, {{1, 0.5L}}}, {120, 3, {{2, 7.0L}}}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pse = freshTable();
        for (const auto& e : c.elements) {
            (*pse)[e.z].isotopenzahl = static_cast<std::uint8_t>(e.isotopenzahl);
            for (const auto& [slot, value] : e.haeufigkeit) {
                (*pse)[e.z].isotope[slot].haeufigkeit = Real48(value);
            }
        }
        EXPECT_EQ(psepruefen(*pse), c.expected);
    }
}

TEST(PsePruefenRegression, AnOverflowingSumNamesTheElement) {
    // A sum of abundances beyond the Real48 range raised the overflow error without saying
    // whose abundances they were. The error now names the element; an inconsistent element
    // before it is still reported as the result, since the check stops there.
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> overflowing;  // element, symbol as stored
        int inconsistent;                                      // 0 for none
        const char* message;
        int expected;  // the check's result; -1 where it raised the error
    } cases[] = {
        {"one-letter symbol",
         {{1, " H"}},
         0,
         "Überlauf bei Gleitkomma-Operation: Summe der Häufigkeiten von Element 1 (H)",
         -1},
        {"Latin-1 symbol, the lowest of two",
         {{50, "S\xE4"}, {60, "Nd"}},
         0,
         "Überlauf bei Gleitkomma-Operation: Summe der Häufigkeiten von Element 50 (Sä)",
         -1},
        {"an inconsistent element comes first", {{9, " F"}}, 3, "(no error)", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pse = freshTable();
        for (const auto& [z, symbol] : c.overflowing) {
            elementdaten& e = (*pse)[z];
            e.symbol.assign(symbol);
            e.isotopenzahl = 2;
            e.isotope[1].haeufigkeit = Real48(1.0e38L);
            e.isotope[2].haeufigkeit = Real48(1.0e38L);
        }
        if (c.inconsistent != 0) {
            (*pse)[c.inconsistent].isotopenzahl = 1;
            (*pse)[c.inconsistent].isotope[1].haeufigkeit = Real48(0.5L);
        }
        int result = -1;
        EXPECT_EQ(errorOf([&] { result = psepruefen(*pse); }), c.message);
        EXPECT_EQ(result, c.expected);
    }
}

}  // namespace
}  // namespace molarix
