/*
 * Maps errno codes to the user's file-error messages and writes byte buffers to descriptors and
 * files. Every failure path ends in a RunError carrying that message.
 */
#include "engine/core/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/core/run_error.h"

namespace molarix {

std::string fileErrorMessage(int osError) {
    switch (osError) {
        case ENOENT:
        case ENOTDIR:
            return msg::kFileNotFound;
        case ENAMETOOLONG:
        case EINVAL:
        case EILSEQ:
            return msg::kInvalidFileName;
        case EMFILE:
        case ENFILE:
            return msg::kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return msg::kAccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return msg::kDiskFull;
        case ELOOP:
            return msg::kSymlinkLoop;
        case EBADF:
            return msg::kFileNotOpen;
        default:
            // A code without a group keeps its number in the text: 5 gives "I/O-Fehler 5".
            return "I/O-Fehler " + std::to_string(osError);
    }
}

int writeAll(int fd, const void* data, std::size_t n) noexcept {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // An interrupted call wrote nothing, so the same range is tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        if (w == 0) return ENOSPC;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

void writeFully(int fd, const void* data, std::size_t n) {
    if (const int error = writeAll(fd, data, n)) throw RunError(fileErrorMessage(error));
}

void writeFile(const std::string& path, const void* data, std::size_t n) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw RunError(fileErrorMessage(errno));
    int error = writeAll(fd, data, n);
    // close can report a delayed write failure. It counts only when the writes succeeded, so the
    // first error is the one reported.
    if (::close(fd) != 0 && error == 0) error = errno;
    // The partial file is deleted before throwing, so no truncated content stays at path.
    if (error != 0) {
        ::unlink(path.c_str());
        throw RunError(fileErrorMessage(error));
    }
}

}  // namespace molarix
