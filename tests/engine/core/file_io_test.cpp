// Files written by the program and the messages of file errors: the one writer that the
// element file and the saved pictures share, and the one errno-to-message table.

#include "engine/core/file_io.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/run_error.h"

namespace molarix {
namespace {

namespace fs = std::filesystem;

TEST(FileErrorMessage, MapsOperatingSystemErrors) {
    struct Case {
        int error;
        const char* message;
    } cases[] = {
        {ENOENT, "Datei nicht gefunden"},
        {ENAMETOOLONG, "Ungültiger Dateiname"},
        {EMFILE, "Zu viele Dateien geöffnet"},
        {EACCES, "Dateizugriff verweigert"},
        {EISDIR, "Dateizugriff verweigert"},
        {ENOSPC, "Kapazität der Diskette/Festplatte erschöpft"},
        // Named causes instead of a bare number: a loop of symbolic links, and a closed
        // descriptor (an output the caller closed, ">&-").
        {ELOOP, "Zu viele symbolische Verknüpfungen (eine Schleife?)"},
        {EBADF, "Datei nicht geöffnet"},
        {EIO, "I/O-Fehler 5"},
        {EXDEV, "I/O-Fehler 18"},
        {1234, "I/O-Fehler 1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(fileErrorMessage(c.error), c.message);
    }
}

class FileWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "molarix-io-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir;
};

// Each way a write ends: all bytes out, the descriptor refused, the disk full. The loop
// ends in every case; a write that takes nothing counts as a full disk.
TEST_F(FileWrite, WriteAllReportsHowItEnded) {
    const std::string bytes(100000, 'x');
    struct Case {
        const char* what;
        int fd;
        int error;
    };
    const int file = ::open((dir / "a").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    const int full = ::open("/dev/full", O_WRONLY);
    const int readOnly = ::open((dir / "a").c_str(), O_RDONLY);
    const Case cases[] = {
        {"a file", file, 0},
        {"a closed descriptor", 9999, EBADF},
        {"a descriptor open for reading", readOnly, EBADF},
        {"/dev/full", full, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fd < 0) continue;  // no /dev/full here
        EXPECT_EQ(writeAll(c.fd, bytes.data(), bytes.size()), c.error);
    }
    ::close(file);
    ::close(readOnly);
    if (full >= 0) ::close(full);
    EXPECT_EQ(read(dir / "a"), bytes);
    EXPECT_EQ(writeAll(9999, bytes.data(), 0), 0);  // nothing to write, nothing asked
}

TEST_F(FileWrite, WriteFullyThrowsTheFileMessage) {
    const int full = ::open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    try {
        writeFully(full, "abc", 3);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), msg::kDiskFull);
    }
    ::close(full);
}

// The whole content of a file: created or truncated, and gone again when it could not be
// written whole, so no half picture is left behind.
TEST_F(FileWrite, WriteFileReplacesTheContentOrLeavesNothing) {
    const fs::path p = dir / "bild.png";
    writeFile(p.string(), "alt und lang", 12);
    writeFile(p.string(), "neu", 3);
    EXPECT_EQ(read(p), "neu");

    try {
        writeFile((dir / "fehlt" / "bild.png").string(), "x", 1);
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const RunError& e) {
        EXPECT_STREQ(e.what(), msg::kFileNotFound);
    }

    // A file size limit makes the write stop half-way (with SIGXFSZ ignored, EFBIG).
    const fs::path big = dir / "gross.png";
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 1000;
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::string message;
    try {
        const std::string bytes(5000, 'x');
        writeFile(big.string(), bytes.data(), bytes.size());
    } catch (const RunError& e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(message, msg::kDiskFull);
    EXPECT_FALSE(fs::exists(big));
}

}  // namespace
}  // namespace molarix
