// The formula field with "Erweiterte Formeln" on: any text through the one formula
// calculation in the extended language (the default abbreviations, the supplied element
// table), and through the reaction batch as a line. What must hold for every text:
//   - a text is either read (no language error, one table entry and one column name per
//     composition entry, the molar mass the sum of count times mass, less the electrons of
//     a charge) or marked (the language error's position carries the one caret);
//   - the flat language given as a FormulaLanguage is exactly the flat calculation;
//   - a reaction line ends in a batch or in the program's own RunError.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/formula/ion.h"
#include "engine/reaction/batch_calculation.h"
#include "fuzz_support.h"

namespace {

using namespace molarix;

const Abbreviations& abbreviations() {
    static const Abbreviations list = Abbreviations::defaults(fuzz::suppliedTable());
    return list;
}

void checkExtended(const PseTabelle& pse, std::string_view text, Musterwahl wahl) {
    const FormulaLanguage sprache{&abbreviations()};
    auto r = std::make_unique<Formelrechnung>(formelrechnen(pse, text, wahl, sprache));
    FUZZ_CHECK(r->erweitert);
    FUZZ_CHECK(r->formel.formel == text.substr(0, kMaxFormulaLength));
    if (!r->geprueft()) {
        FUZZ_CHECK(r->sprachfehler.has_value());
        const std::size_t p = r->sprachfehler->position;
        FUZZ_CHECK(p >= 1 && p <= r->formel.formel.size() + 1);
        FUZZ_CHECK(static_cast<std::size_t>(r->pruefung.position) == p);
        FUZZ_CHECK(r->pruefung.markerLine.size() >= p && r->pruefung.markerLine[p - 1] == '^');
        FUZZ_CHECK(std::count(r->pruefung.markerLine.begin(), r->pruefung.markerLine.end(), '^') ==
                   1);
        FUZZ_CHECK(entryCount(r->formel) == 0 && peakCount(r->peaktabelle) == 0);
        return;
    }
    FUZZ_CHECK(!r->sprachfehler);
    const auto& entries = r->zusammensetzung.entries;
    FUZZ_CHECK(static_cast<int>(entries.size()) == entryCount(r->formel));
    FUZZ_CHECK(r->spaltennamen.size() == entries.size());
    if (r->rechenfehler) return;
    const PseTabelle& t = r->tabelle(pse);
    long double sum = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const formelteil& teil = r->formel.formelteile[static_cast<int>(i) + 1];
        FUZZ_CHECK(static_cast<long double>(teil.anzahlreal) == roundToReal48(entries[i].count));
        FUZZ_CHECK((entries[i].massenzahl != 0) == (teil.oz > kLastElement));
        sum += static_cast<long double>(teil.anzahlreal) *
               static_cast<long double>(t[teil.oz].atommasse);
    }
    const long double expected = sum - r->ladung() * kElectronMass;
    const long double m = r->formel.molmasse;
    FUZZ_CHECK(std::fabs(m - expected) <= 1e-9L * std::max(1.0L, std::fabs(expected)));
    fuzz::show(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PseTabelle& pse = fuzz::suppliedTable();
    checkExtended(pse, text, text.size() % 2 == 0 ? Musterwahl::immer : Musterwahl::ganzzahlig);

    // The flat language through the same door is the flat calculation.
    auto flat = std::make_unique<Formelrechnung>(formelrechnen(pse, text, Musterwahl::keines));
    auto door = std::make_unique<Formelrechnung>(
        formelrechnen(pse, text, Musterwahl::keines, FormulaLanguage{}));
    FUZZ_CHECK(fuzz::sameComposition(flat->formel, door->formel));
    FUZZ_CHECK(flat->pruefung.markerLine == door->pruefung.markerLine && !door->erweitert);

    // The text as a reaction line.
    auto state = std::make_unique<ReactionState>();
    auto formula = std::make_unique<FormulaState>();
    setZeilentext(*state, 1, text);
    try {
        auswerten(*state, *formula, pse, FormulaLanguage{&abbreviations()});
    } catch (const RunError&) {
    }
    return 0;
}
