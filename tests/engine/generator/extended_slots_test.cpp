// The generator's slots from a formula of the extended language: elements and labelled
// isotopes each become a slot, named as the formula names them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/generator/candidate_search.h"
#include "engine/isotopes/formula_calculation.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

TEST(ExtendedSlots, LabelsAreSlotsOfTheirOwn) {
    const PseTabelle pse = testing::fixturePse();
    const Abbreviations abkuerzungen;
    const FormulaLanguage sprache{&abkuerzungen};
    const long double m13C = 13.0033548378L;  // the fixture's isotopes
    const long double m2H = 2.0141017778L;

    for (const Slotmasse wahl : {Slotmasse::atommasse, Slotmasse::hauptisotop}) {
        SCOPED_TRACE(wahl == Slotmasse::atommasse ? "atommasse" : "hauptisotop");
        const Formelrechnung r = formelrechnen(pse, "C[13C]H[2H]O", Musterwahl::keines, sprache);
        ASSERT_TRUE(r.geprueft());
        GeneratorState g;
        fragmentformelSetzen(g, r.formel, r.spaltennamen, r.tabelle(pse), wahl);
        const std::vector<std::string> names = {"C", "13C", "H", "2H", "O"};
        for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(slotName(g, slot), names[slot - 1]);
        const bool atomic = wahl == Slotmasse::atommasse;
        const long double masses[] = {atomic ? 12.011L : 12.0L, m13C,
                                      atomic ? 1.008L : 1.00782503207L, m2H,
                                      atomic ? 15.999L : 15.99491461956L};
        for (int slot = 1; slot <= 5; ++slot) {
            EXPECT_EQ(static_cast<long double>(g.fragmentelemente[slot].masse),
                      static_cast<long double>(Real48(masses[slot - 1])))
                << slot;
        }

        // 13CD3-OH... as a search: C0 13C1 H1 2H3 O1 at its own mass, counts 0 to 3.
        for (int slot = 1; slot <= 5; ++slot) {
            g.fragmentelemente[slot].von = 0;
            g.fragmentelemente[slot].bis = 3;
        }
        g.zielmasse = masses[1] + masses[2] + 3 * masses[3] + masses[4];
        g.toleranz = 0.0005L;
        vielfacheberechnen(g, g.fragmentformel);
        const std::optional<Trefferliste> hits = kandidatensuche(g, g.fragmentformel);
        ASSERT_TRUE(hits);
        std::vector<std::string> formulas;
        for (std::size_t i = 0; i < hits->size(); ++i) {
            formulas.push_back(
                formelaufbereiten(g.fragmentformel.formelteile, g.slotnamen, hits->counts(i), 5));
        }
        EXPECT_NE(std::find(formulas.begin(), formulas.end(), " 13C1  H1  2H3  O1 "),
                  formulas.end());
    }
}

// A flat formula keeps its stored symbols as the slots' names.
TEST(ExtendedSlots, FlatSlotsAreNamedByTheirSymbols) {
    const PseTabelle pse = testing::fixturePse();
    const Formelrechnung r = formelrechnen(pse, "CHClBr", Musterwahl::keines);
    GeneratorState g;
    fragmentformelSetzen(g, r.formel, r.spaltennamen, r.tabelle(pse));
    EXPECT_TRUE(g.slotnamen.empty());
    EXPECT_EQ(slotName(g, 1), "C");
    EXPECT_EQ(slotName(g, 3), "Cl");
    const std::uint8_t counts[] = {1, 0, 2, 1};
    EXPECT_EQ(formelaufbereiten(g.fragmentformel.formelteile, g.slotnamen, counts, 4),
              formelaufbereiten(g.fragmentformel.formelteile, counts, 4));
    EXPECT_EQ(formelaufbereiten(g.fragmentformel.formelteile, counts, 4), " C1  Cl2  Br1 ");
}

}  // namespace
}  // namespace molarix
