#pragma once
// Files written by the program, and the messages of file errors: the one place where an
// operating-system error becomes the text the user reads, and the one loop that writes
// bytes until all are out or the system refuses.

#include <cstddef>
#include <string>

namespace molarix {

// The message of the file error for an operating-system error code (errno): "Datei nicht
// gefunden", "Dateizugriff verweigert", ..., "I/O-Fehler N" for a code without its own.
std::string fileErrorMessage(int osError);

// Writes all n bytes to the descriptor, retrying short and interrupted writes. Returns 0,
// or the error code of the failure; a write that takes nothing counts as a full disk
// (ENOSPC), so the loop always ends.
int writeAll(int fd, const void* data, std::size_t n) noexcept;

// writeAll, a failure thrown as the run-time error of its file message.
void writeFully(int fd, const void* data, std::size_t n);

// The bytes as the whole content of the file at path, created (0666 less the umask) or
// truncated. A failure throws the run-time error of its file message; a file left half
// written is removed.
void writeFile(const std::string& path, const void* data, std::size_t n);

}  // namespace molarix
