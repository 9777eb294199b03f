#pragma once
// The element table and its file "PSE.DAT": 121 records of 172 bytes, atomic numbers 0
// to 120, little-endian, no header.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/real48.h"
#include "engine/core/short_string.h"
#include "engine/core/table.h"

namespace molarix {

struct isotop {
    std::int32_t massenzahl = 0;
    Real48 masse;
    Real48 haeufigkeit;  // fraction of 1
    bool operator==(const isotop&) const = default;
};

inline constexpr std::size_t kRecordSize = 172;
using RecordBytes = std::array<std::uint8_t, kRecordSize>;

// The bytes a record was read from, so that a save gives back what a load took in: a zero
// has many spellings (a Real48 whose exponent byte is 0 is 0 whatever its other five bytes
// hold, such as the negative zero 00 FF FF FF FF FF), and the codec writes only the one of
// six zero bytes. Not part of the record's value: any two compare equal.
struct ReadBytes {
    std::optional<RecordBytes> bytes;  // none for a record that was not read from a file
    bool operator==(const ReadBytes&) const { return true; }
};

struct elementdaten {
    ShortString<2> symbol;  // one-letter symbols with a leading blank: " H"
    std::uint8_t ordnungszahl = 0;
    Real48 atommasse;
    std::uint8_t isotopenzahl = 0;  // isotopes 1..isotopenzahl are in use
    std::uint8_t reserviert = 0;
    Table<isotop, 10, 1> isotope;
    ReadBytes fromFile;  // set by decodeRecord, used by encodeRecord
    bool operator==(const elementdaten&) const = default;
};

using PseTabelle = Table<elementdaten, 121, 0>;

inline constexpr std::size_t kPseFileSize = 121 * kRecordSize;  // 20812
inline constexpr const char* kPseFileName = "PSE.DAT";
inline constexpr int kLastElement = 100;  // records 1..100 are the elements proper

// The record's bytes in the file. A Real48 field that still holds the value its bytes in
// e.fromFile read as is written as those bytes; every other field as the codec spells it
// (Real48::encode), so a record loaded and saved unchanged keeps every byte, and one that
// was edited changes only in the fields that were.
RecordBytes encodeRecord(const elementdaten& e);
// The record these bytes spell, which keeps them in fromFile.
elementdaten decodeRecord(const RecordBytes& bytes);

// Every byte 0, then each ordnungszahl set to its index.
void pseinit(PseTabelle& pse);

// How the file is opened for loading: as the program opens it, for reading and writing, so
// that a write-protected file is refused; or for reading only, by a tool that never saves.
enum class PseZugriff { lesenUndSchreiben, nurLesen };

// Reads the file record by record over the table. What is no regular file (a FIFO, a
// device, a folder) is refused with "Dateizugriff verweigert". The first failure throws the
// file error (fileErrorMessage); records read before it stay loaded, a record cut short by
// the end of the file takes the bytes that were there and keeps its old contents after them.
void pseladen(PseTabelle& pse, const std::string& path = kPseFileName,
              PseZugriff zugriff = PseZugriff::lesenUndSchreiben);

// Writes all 121 records. The new file is written beside the old one and takes its place
// only when complete, so a failed save leaves the old file as it was.
void psespeichern(const PseTabelle& pse, const std::string& path = kPseFileName);

// 0 when the abundances of elements 1..100 each add up to 1 within 0.001 (all ten slots
// summed, rounded to Real48 after every addition); else the first failing atomic number.
// A sum beyond the Real48 range throws the overflow error, naming the element:
// "Überlauf bei Gleitkomma-Operation: Summe der Häufigkeiten von Element 1 (H)".
std::uint8_t psepruefen(const PseTabelle& pse);

// The element editor's state: the table, the record the "&PSE" page edits (an unsigned
// 8-bit number, as the page's arithmetic on it wraps and overflows at 8 bits) and the
// take-over mode.
struct ElementState {
    PseTabelle pse;
    std::uint8_t aktuelles_element = 1;  // the element the page shows, from the start
    bool uebernahme = false;
};

}  // namespace molarix
