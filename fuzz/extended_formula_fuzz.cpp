// The extended formula language, the ion notation and the abbreviation file: any text read
// on the supplied element table. The first byte picks the reader; for the abbreviation
// file, the text up to the first NUL is the file and the rest a formula read with it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/text8.h"
#include "engine/formula/abbreviations.h"
#include "engine/formula/extended_formula.h"
#include "engine/formula/ion.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

void checkComposition(const Composition& c) {
    for (const CompositionEntry& e : c.entries) {
        FUZZ_CHECK(e.oz >= 1 && e.oz <= kLastElement);
        FUZZ_CHECK(std::isfinite(static_cast<double>(e.count)));
        FUZZ_CHECK(e.count >= 0 && e.count <= 2147483647.0L);
    }
}

void checkError(const FormulaError& error, std::size_t length) {
    FUZZ_CHECK(!error.message.empty());
    FUZZ_CHECK(isUtf8(error.message));
    FUZZ_CHECK(error.position >= 1 && error.position <= (length == 0 ? 1 : length));
}

void checkFormula(std::string_view text, const Abbreviations& list) {
    const PseTabelle& pse = fuzz::suppliedTable();
    for (ChargeSigns signs : {ChargeSigns::trailingAllowed, ChargeSigns::caretOnly}) {
        const ExtendedParse r = parseExtendedFormula(text, pse, list, signs);
        if (r.ok) {
            checkComposition(r.composition);
        } else {
            checkError(r.error, text.size());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const PseTabelle& pse = fuzz::suppliedTable();
    static const Abbreviations defaults = Abbreviations::defaults(pse);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            checkFormula(text, defaults);
            break;
        case 1: {
            const IonParse r = parseIon(text, pse, defaults);
            if (r.ok) {
                checkComposition(r.ion.added);
                checkComposition(r.ion.lost);
                const ExtendedParse m = parseExtendedFormula("C6H12O6", pse, defaults);
                const IonComposition c = ionComposition(m.composition, r.ion);
                if (c.ok) checkComposition(c.composition);
            } else {
                FUZZ_CHECK(!r.error.message.empty() && isUtf8(r.error.message));
            }
            break;
        }
        default: {
            const std::size_t nul = text.find('\0');
            std::vector<std::string> messages;
            const Abbreviations list = Abbreviations::fromText(text.substr(0, nul), pse, messages);
            for (const std::string& m : messages) FUZZ_CHECK(isUtf8(m));
            for (const auto& [name, formula] : list.entries()) {
                // A name on the list never shadows an element a formula can name.
                const ExtendedParse alone = parseExtendedFormula(name, pse, Abbreviations());
                FUZZ_CHECK(!(alone.ok && alone.composition.entries.size() == 1 &&
                             alone.composition.entries[0].count == 1 && name.size() <= 2));
            }
            if (nul != std::string_view::npos) checkFormula(text.substr(nul + 1), list);
            break;
        }
    }
    return 0;
}
