// Any bytes as the element file, loaded over the start-up table as the program loads it,
// then a formula through the formula calculation on whatever the load left.
//
// Input: the file's bytes, then up to 60 bytes of formula, then one byte giving the
// formula's length (taken modulo 61). The file comes first, so changing the formula does
// not move the file's records. Seed: the supplied PSE.DAT followed by "H2O" and 3.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "known_faults.h"

namespace {

// One file, written anew for each input and removed when the run ends.
class ScratchFile {
  public:
    ScratchFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/molarix-fuzz-XXXXXX";
        fd_ = ::mkstemp(pattern.data());
        FUZZ_CHECK(fd_ >= 0);
        path_ = pattern;
    }
    ~ScratchFile() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    void write(const std::uint8_t* data, std::size_t size) {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t w = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(w > 0);
            done += static_cast<std::size_t>(w);
        }
    }
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace molarix;
    if (size == 0) return 0;
    const std::size_t formulaLength = std::min<std::size_t>(data[size - 1] % 61, size - 1);
    const std::size_t fileSize = size - 1 - formulaLength;
    const std::string_view formula(reinterpret_cast<const char*>(data) + fileSize, formulaLength);

    static ScratchFile file;
    file.write(data, fileSize);
    auto pse = std::make_unique<PseTabelle>();
    pseinit(*pse);
    try {
        pseladen(*pse, file.path());
    } catch (const RunError&) {
        // A short file: the records before the error stay loaded, and the program goes on
        // with that table.
    }
    if (fuzz::knownFault(*pse, formula)) return 0;
    try {
        psepruefen(*pse);
    } catch (const RunError&) {
    }
    fuzz::checkFormelrechnen(*pse, formula, false);
    return 0;
}
