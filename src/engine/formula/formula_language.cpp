#include "engine/formula/formula_language.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>

#include "engine/core/file_io.h"
#include "engine/core/run_error.h"
#include "engine/core/text8.h"
#include "engine/formula/ion.h"

namespace molarix {

namespace {

// The isotope of element record e with mass number massenzahl, among those in use.
const isotop* labelledIsotope(const elementdaten& e, std::int32_t massenzahl) {
    const int count = e.isotopenzahl < 10 ? e.isotopenzahl : 10;
    for (int i = 1; i <= count; ++i) {
        if (e.isotope[i].massenzahl == massenzahl) return &e.isotope[i];
    }
    return nullptr;
}

// The whole part of a count in 0 .. 2^31 - 1. Through double, since a long double is cut
// to an integer only by switching the x87 rounding mode twice, which costs more than the
// rest of the entry; the step back mends a count just below a whole number that the
// double rounds up.
std::int32_t wholePart(long double count) {
    auto n = static_cast<std::int32_t>(static_cast<double>(count));
    if (static_cast<long double>(n) > count) --n;
    return n;
}

// What formelleeren leaves, writing only what is in use: a batch feeds a formula per line,
// and writing all 64 entries and pieces anew would take longer than writing its few. An
// entry is in use when its anzahl is not -1 (a table never emptied has 0 there).
void emptyUsed(FormulaState& state) {
    state.molmasse = Real48();
    for (int k = 1; k <= kCompositionSize; ++k) {
        if (!state.formelstuecke[k].empty())
            state.formelstuecke[k] = ShortString<kMaxPieceLength>{};
        if (state.formelteile[k].anzahl != -1) {
            state.formelteile[k] = formelteil{};
            state.formelteile[k].anzahl = -1;
        }
    }
}

// "C", "13C" as a message shows it (UTF-8).
std::string shownName(const CompositionEntry& entry, const PseTabelle& pse) {
    return entryName(entry, pse);
}

}  // namespace

FedComposition feedComposition(FormulaState& state, const Composition& composition,
                               const PseTabelle& pse, std::string_view text) {
    FedComposition fed;
    emptyUsed(state);
    state.kuerzungen.clear();
    state.dezimalformel = text.find('.') != std::string_view::npos;

    const auto& entries = composition.entries;
    if (entries.size() > static_cast<std::size_t>(kCompositionSize)) {
        fed.fehler = "Mehr als " + std::to_string(kCompositionSize) +
                     " verschiedene Elemente und Isotope in einer Formel";
        return fed;
    }
    int labels = 0;
    constexpr long double kMaxCount = std::numeric_limits<std::int32_t>::max();
    for (const CompositionEntry& entry : entries) {
        if (entry.massenzahl != 0) ++labels;
        if (!(entry.count >= 0.0L && entry.count <= kMaxCount)) {
            fed.fehler = "Die Anzahl von " + shownName(entry, pse) + " liegt über " +
                         std::to_string(std::numeric_limits<std::int32_t>::max());
            return fed;
        }
    }
    if (labels > kMaxLabels) {
        fed.fehler = "Mehr als " + std::to_string(kMaxLabels) +
                     " verschiedene markierte Isotope in einer Formel";
        return fed;
    }

    std::shared_ptr<PseTabelle> copy;
    if (labels > 0) copy = std::make_shared<PseTabelle>(pse);
    int nextLabel = kFirstLabelRecord;
    int k = 1;
    for (const CompositionEntry& entry : entries) {
        formelteil& teil = state.formelteile[k];
        const elementdaten& element = pse[entry.oz];
        // The count first: it marks the entry as in use, for emptyUsed.
        teil.anzahl = wholePart(entry.count);
        teil.anzahlreal = entry.count;
        teil.symbol = element.symbol;
        teil.oz = entry.oz;
        if (entry.massenzahl != 0) {
            const isotop* iso = labelledIsotope(element, entry.massenzahl);
            if (!iso) {
                emptyUsed(state);
                fed.fehler = "Das Element " + shownName(CompositionEntry{entry.oz, 0, 0}, pse) +
                             " hat kein Isotop der Massenzahl " + std::to_string(entry.massenzahl);
                return fed;
            }
            // The labelled isotope as an element whose only isotope it is.
            elementdaten& record = (*copy)[nextLabel];
            record = elementdaten{};
            record.symbol = element.symbol;
            record.ordnungszahl = static_cast<std::uint8_t>(nextLabel);
            record.atommasse = iso->masse;
            record.isotopenzahl = 1;
            record.isotope[1] = isotop{iso->massenzahl, iso->masse, Real48(1.0L)};
            teil.oz = static_cast<std::uint8_t>(nextLabel);
            ++nextLabel;
        }
        if (static_cast<long double>(teil.anzahl) != entry.count) state.dezimalformel = true;
        ++k;
    }
    fed.markierteElemente = std::move(copy);
    return fed;
}

long double ionMass(long double neutral, int charge) {
    return neutral - static_cast<long double>(charge) * kElectronMass;
}

void assignEntryName(std::string& out, const CompositionEntry& entry, const PseTabelle& pse) {
    out.clear();
    if (entry.massenzahl != 0) {
        char digits[12];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, entry.massenzahl);
        out.append(digits, ec == std::errc() ? end : digits);
    }
    if (!PseTabelle::contains(entry.oz)) return;
    const ShortString<2>& symbol = pse[entry.oz].symbol;
    const std::size_t n = symbol.length <= 2 ? symbol.length : 2;
    std::size_t from = 0;
    while (from < n && symbol.chars[from] == ' ') ++from;  // " C" is stored for "C"
    out.append(symbol.chars.data() + from, n - from);
}

std::vector<std::string> compositionNames(const Composition& composition, const PseTabelle& pse) {
    std::vector<std::string> names(composition.entries.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        assignEntryName(names[i], composition.entries[i], pse);
    }
    return names;
}

std::string extendedLanguageNotice(std::string_view formel) {
    for (const char c : formel) {
        switch (c) {
            case '(':
            case ')':
            case '[':
            case ']':
            case '{':
            case '}':
            case '*':
            case '^':
            case '\xB7':
                return "Klammern, ·, * und ^ liest Molarix mit „Erweiterte Formeln“.";
            default:
                break;
        }
    }
    return {};
}

AbbreviationFile abkuerzungenLaden(const std::string& pfad, const PseTabelle& pse, bool schreiben) {
    AbbreviationFile out;
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        out.liste = Abbreviations::defaults(pse);
        if (error != ENOENT) {
            out.meldungen.push_back(kAbbreviationFileName + std::string(": ") +
                                    fileErrorMessage(error) + "; es gelten die Vorgaben");
            return out;
        }
        if (schreiben) {
            const std::string text = Abbreviations::defaultFileText();
            try {
                writeFile(pfad, text.data(), text.size());
                out.geschrieben = true;
            } catch (const RunError& e) {
                out.meldungen.push_back(kAbbreviationFileName +
                                        std::string(" nicht geschrieben: ") + e.what());
            }
        }
        return out;
    }
    // A list of abbreviations is a few kilobytes; a file far beyond that is no such list.
    constexpr std::size_t kMaxFileSize = 1 << 20;
    std::string text;
    char buffer[8192];
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxFileSize) break;
    }
    ::close(fd);
    if (error != 0 || text.size() > kMaxFileSize) {
        out.liste = Abbreviations::defaults(pse);
        out.meldungen.push_back(
            kAbbreviationFileName + std::string(": ") +
            (error != 0 ? fileErrorMessage(error) : std::string("größer als 1 MB")) +
            "; es gelten die Vorgaben");
        return out;
    }
    // Written by an editor of today in UTF-8, or byte for byte in Latin-1: either reads.
    out.liste = Abbreviations::fromText(utf8ToLatin1(text), pse, out.meldungen);
    out.gelesen = true;
    return out;
}

}  // namespace molarix
