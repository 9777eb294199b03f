#include "engine/elements/element_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/file_io.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"

namespace molarix {

namespace {

void putInt32(std::uint8_t* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* p) {
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | p[i];
    return static_cast<std::int32_t>(u);
}

void putReal(std::uint8_t* p, Real48 r) {
    auto b = r.encode();
    std::memcpy(p, b.data(), b.size());
}

// The field at offset: the bytes it was read from while it holds what they read as (the
// same value; Real48 values have one sign of zero), else the codec's spelling.
void putReal(RecordBytes& b, std::size_t offset, Real48 r, const ReadBytes& read) {
    if (read.bytes) {
        const std::uint8_t* from = read.bytes->data() + offset;
        Real48::Bytes was;
        std::memcpy(was.data(), from, was.size());
        if (Real48::decode(was).toDouble() == r.toDouble()) {
            std::memcpy(&b[offset], from, was.size());
            return;
        }
    }
    putReal(&b[offset], r);
}

Real48 getReal(const std::uint8_t* p) {
    Real48::Bytes b;
    std::memcpy(b.data(), p, b.size());
    return Real48::decode(b);
}

[[noreturn]] void failFile(int osError) {
    throw RunError(fileErrorMessage(osError));
}

// "Summe der Häufigkeiten von Element 1 (H)": the symbol without its leading blank, as UTF-8.
std::string sumOfAbundancesOf(const elementdaten& e, int index) {
    std::string symbol = e.symbol.str();
    if (!symbol.empty() && symbol[0] == ' ') symbol.erase(0, 1);
    return "Summe der Häufigkeiten von Element " + std::to_string(index) + " (" +
           latin1ToUtf8(symbol) + ")";
}

// A file descriptor that is closed on every path; close() reports its own error.
class File {
  public:
    explicit File(int fd) : fd_(fd) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return fd_; }
    void close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) failFile(errno);
    }

  private:
    int fd_;
};

// Reads up to n bytes, retrying short reads; returns how many arrived before the end.
std::size_t readFully(int fd, std::uint8_t* p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            failFile(errno);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

}  // namespace

RecordBytes encodeRecord(const elementdaten& e) {
    RecordBytes b{};
    b[0] = e.symbol.length;
    b[1] = static_cast<std::uint8_t>(e.symbol.chars[0]);
    b[2] = static_cast<std::uint8_t>(e.symbol.chars[1]);
    b[3] = e.ordnungszahl;
    putReal(b, 4, e.atommasse, e.fromFile);
    b[10] = e.isotopenzahl;
    b[11] = e.reserviert;
    for (int j = 1; j <= 10; ++j) {
        const std::size_t at = 12 + 16 * static_cast<std::size_t>(j - 1);
        putInt32(&b[at], e.isotope[j].massenzahl);
        putReal(b, at + 4, e.isotope[j].masse, e.fromFile);
        putReal(b, at + 10, e.isotope[j].haeufigkeit, e.fromFile);
    }
    return b;
}

elementdaten decodeRecord(const RecordBytes& b) {
    elementdaten e;
    e.symbol.length = b[0];
    e.symbol.chars[0] = static_cast<char>(b[1]);
    e.symbol.chars[1] = static_cast<char>(b[2]);
    e.ordnungszahl = b[3];
    e.atommasse = getReal(&b[4]);
    e.isotopenzahl = b[10];
    e.reserviert = b[11];
    for (int j = 1; j <= 10; ++j) {
        const std::uint8_t* p = &b[12 + 16 * static_cast<std::size_t>(j - 1)];
        e.isotope[j].massenzahl = getInt32(p);
        e.isotope[j].masse = getReal(p + 4);
        e.isotope[j].haeufigkeit = getReal(p + 10);
    }
    e.fromFile.bytes = b;
    return e;
}

void pseinit(PseTabelle& pse) {
    for (int i = PseTabelle::kFirst; i <= PseTabelle::kLast; ++i) {
        pse[i] = elementdaten{};
        pse[i].ordnungszahl = static_cast<std::uint8_t>(i);
    }
}

void pseladen(PseTabelle& pse, const std::string& path, PseZugriff zugriff) {
    // The program opens the file for writing too although it only reads: a write-protected
    // file is refused. O_NONBLOCK: a FIFO of that name must not hang the open; what is no
    // regular file (a folder, a FIFO, a device) is refused before anything is read from
    // it, as a file that cannot be accessed.
    const int mode = zugriff == PseZugriff::nurLesen ? O_RDONLY : O_RDWR;
    File file(::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC));
    if (file.fd() < 0) failFile(errno);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0) failFile(errno);
    if (S_ISDIR(st.st_mode)) failFile(EISDIR);
    if (!S_ISREG(st.st_mode)) throw RunError(msg::kAccessDenied);
    const int flags = ::fcntl(file.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) failFile(errno);
    for (int i = PseTabelle::kFirst; i <= PseTabelle::kLast; ++i) {
        RecordBytes bytes = encodeRecord(pse[i]);  // old contents behind a short read
        RecordBytes fresh{};
        const std::size_t got = readFully(file.fd(), fresh.data(), fresh.size());
        std::memcpy(bytes.data(), fresh.data(), got);
        pse[i] = decodeRecord(bytes);
        if (got < kRecordSize) throw RunError(msg::kReadBeyondEof);
    }
    file.close();
}

void psespeichern(const PseTabelle& pse, const std::string& path) {
    // The new file replaces the old one, so the save asks for the rights that truncating
    // the old file in place would need: a write-protected PSE.DAT, or a folder of that
    // name, is refused before anything is written. The new file keeps the old one's
    // permission bits; a first save gets the usual ones (0666 less the umask).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    {
        // O_NONBLOCK: a FIFO of that name must not hang the save.
        File old(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
        if (old.fd() >= 0) {
            struct stat st {};
            if (::fstat(old.fd(), &st) == 0) mode = st.st_mode & 0777;
        } else if (errno != ENOENT) {
            failFile(errno);
        }
    }

    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    File file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.fd() < 0) {
        // The folder may refuse new files while an existing PSE.DAT is writable; the
        // error of the folder is the one to report.
        failFile(errno);
    }
    const std::string tempName(name.data());
    try {
        if (::fchmod(file.fd(), mode) != 0) failFile(errno);
        for (int i = PseTabelle::kFirst; i <= PseTabelle::kLast; ++i) {
            const RecordBytes bytes = encodeRecord(pse[i]);
            writeFully(file.fd(), bytes.data(), bytes.size());
        }
        if (::fsync(file.fd()) != 0) failFile(errno);
        file.close();
        if (::rename(tempName.c_str(), path.c_str()) != 0) failFile(errno);
    } catch (...) {
        ::unlink(tempName.c_str());
        throw;
    }
}

std::uint8_t psepruefen(const PseTabelle& pse) {
    std::uint8_t r = 0;
    for (int i = 1; i <= kLastElement && r == 0; ++i) {
        if (pse[i].isotopenzahl == 0) continue;
        Real48 s = 0;
        try {
            for (int j = 1; j <= 10; ++j) {
                s = s + static_cast<long double>(pse[i].isotope[j].haeufigkeit);
            }
        } catch (const RunError& e) {
            // The sum left the Real48 range: the error says whose abundances they are.
            throw RunError(std::string(e.what()) + ": " + sumOfAbundancesOf(pse[i], i));
        }
        if (std::fabs(static_cast<long double>(s) - 1.0L) > 0.001L)
            r = static_cast<std::uint8_t>(i);
    }
    return r;
}

}  // namespace molarix
