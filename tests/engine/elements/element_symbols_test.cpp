/*
 * Tests how element symbols are padded for storage and looked up in a PseTabelle. storedSymbol
 * turns any one-letter entry into a blank followed by the letter. findSymbol needs exact length
 * and case, lets a later matching record win over an earlier one, and answers 0 when nothing
 * matches or the match is record 0. The fixture fills the table with pseinit before setting its
 * own symbols.
 */
#include "engine/elements/element_symbols.h"

#include <gtest/gtest.h>

using namespace molarix;

TEST(StoredSymbol, OneLetterGetsItsLeadingBlankWhereverItWasTyped) {
    // A lone blank counts as one letter and gains a second blank; empty text stays empty.
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {"H", " H"},   // a picker caption
        {"H ", " H"},  // typed into the first of the two positions
        {" H", " H"},  // typed into the second
        {"He", "He"}, {"  ", "  "}, {"", ""}, {" ", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(storedSymbol(c.text), c.stored);
    }
}

class FindSymbol : public ::testing::Test {
  protected:
    FindSymbol() {
        pseinit(pse);
        // One-letter symbols are set in stored form, with the leading blank, as findSymbol
        // compares them literally.
        pse[1].symbol.assign(" H");
        pse[6].symbol.assign(" C");
        pse[17].symbol.assign("Cl");
    }
    PseTabelle pse;
};

TEST_F(FindSymbol, ComparesLengthAndCharacters) {
    EXPECT_EQ(findSymbol(pse, " C"), 6);
    EXPECT_EQ(findSymbol(pse, "Cl"), 17);
    EXPECT_EQ(findSymbol(pse, "C "), 0);
    EXPECT_EQ(findSymbol(pse, "C"), 0);
    EXPECT_EQ(findSymbol(pse, "cl"), 0);
    pse[7].symbol.assign("N");  // stored without its blank: not found as " N"
    EXPECT_EQ(findSymbol(pse, " N"), 0);
}

TEST_F(FindSymbol, LastMatchWinsAndSpareRecordsCountButRecordZeroNot) {
    pse[0].symbol.assign(" O");
    EXPECT_EQ(findSymbol(pse, " O"), 0);
    pse[106].symbol.assign(" C");
    EXPECT_EQ(findSymbol(pse, " C"), 106);
    pse[120].symbol.assign(" C");
    EXPECT_EQ(findSymbol(pse, " C"), 120);
}

TEST_F(FindSymbol, AnswersTheRecordsAtomicNumberNotItsIndex) {
    // Changing only the field moves the answer to 71, so the result comes from ordnungszahl.
    pse[17].ordnungszahl = 71;
    EXPECT_EQ(findSymbol(pse, "Cl"), 71);
}
