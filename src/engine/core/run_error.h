#pragma once
// Run-time errors. Engine code throws RunError with the message the user sees; the
// application catches it around every event, shows it in the error box and goes on.
// Messages are UTF-8 (they carry umlauts); data texts elsewhere are Latin-1.

#include <stdexcept>
#include <string>

namespace molarix {

class RunError : public std::runtime_error {
  public:
    explicit RunError(const std::string& message) : std::runtime_error(message) {}
};

namespace msg {
inline constexpr const char* kIntegerOverflow = "Integer-Überlauf";
inline constexpr const char* kFloatOverflow = "Überlauf bei Gleitkomma-Operation";
inline constexpr const char* kFloatZeroDivide = "Gleitkommadivision durch Null";
inline constexpr const char* kFloatInvalid = "Fehler bei Gleitkomma-Operation";
inline constexpr const char* kRangeError = "Bereichsüberschreitung";
inline constexpr const char* kOutOfMemory = "Speicher reicht nicht aus";

inline constexpr const char* kFileNotFound = "Datei nicht gefunden";
inline constexpr const char* kInvalidFileName = "Ungültiger Dateiname";
inline constexpr const char* kTooManyOpenFiles = "Zu viele Dateien geöffnet";
inline constexpr const char* kAccessDenied = "Dateizugriff verweigert";
inline constexpr const char* kReadBeyondEof = "Lesen nach Dateiende (EOF)";
inline constexpr const char* kDiskFull = "Kapazität der Diskette/Festplatte erschöpft";
inline constexpr const char* kSymlinkLoop = "Zu viele symbolische Verknüpfungen (eine Schleife?)";
inline constexpr const char* kFileNotOpen = "Datei nicht geöffnet";
}  // namespace msg

[[noreturn]] inline void fail(const char* message) {
    throw RunError(message);
}

}  // namespace molarix
