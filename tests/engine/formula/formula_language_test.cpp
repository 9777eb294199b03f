#include "engine/formula/formula_language.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/elements/main_isotope.h"
#include "engine/formula/ion.h"
#include "engine/formula/molar_mass.h"
#include "engine/formula/monoisotopic_mass.h"
#include "fixture_elements.h"

namespace molarix {
namespace {

struct Entry {
    int oz;
    int massenzahl;
    long double count;
};

Composition composition(std::initializer_list<Entry> entries, int charge = 0) {
    Composition c;
    for (const Entry& e : entries) {
        c.entries.push_back({static_cast<std::uint8_t>(e.oz), e.massenzahl, e.count});
    }
    c.charge = charge;
    return c;
}

// The mass of isotope massenzahl of element oz, read from the table.
long double isotopeMass(const PseTabelle& pse, int oz, int massenzahl) {
    for (int i = 1; i <= pse[oz].isotopenzahl; ++i) {
        if (pse[oz].isotope[i].massenzahl == massenzahl) return pse[oz].isotope[i].masse;
    }
    ADD_FAILURE() << "no isotope " << massenzahl << " of " << oz;
    return 0;
}

// Each composition entry becomes one table entry in order, with the element's stored symbol,
// the count's whole part and the count; a '.' in the text or a fractional count marks the
// formula as decimal, as the flat scanner does for a typed '.'.
TEST(FeedComposition, EntriesInOrderWithWholeAndRealCounts) {
    const PseTabelle pse = testing::fixturePse();
    struct Case {
        const char* label;
        Composition c;
        const char* text;
        std::vector<std::string> symbols;
        std::vector<std::int32_t> anzahl;
        std::vector<long double> anzahlreal;
        bool dezimal;
    };
    const Case cases[] = {
        {"Ca(OH)2",
         composition({{20, 0, 1}, {8, 0, 2}, {1, 0, 2}}),
         "Ca(OH)2",
         {"Ca", " O", " H"},
         {1, 2, 2},
         {1, 2, 2},
         false},
        {"CaSO4·0.5H2O: O summed to 4.5",
         composition({{20, 0, 1}, {16, 0, 1}, {8, 0, 4.5L}, {1, 0, 1}}),
         "CaSO4\xB7"
         "0.5H2O",
         {"Ca", " S", " O", " H"},
         {1, 1, 4, 1},
         {1, 1, 4.5L, 1},
         true},
        {"C2.0H4: whole counts, a '.' typed",
         composition({{6, 0, 2}, {1, 0, 4}}),
         "C2.0H4",
         {" C", " H"},
         {2, 4},
         {2, 4},
         true},
        {"C0: a count of 0 stays an entry",
         composition({{6, 0, 0}}),
         "C0",
         {" C"},
         {0},
         {0},
         false},
        // The whole part of a count just below 5 is 4; the stored count is rounded to 5.
        {"a count a hair below 5",
         composition({{6, 0, 5.0L - 1e-18L}}),
         "",
         {" C"},
         {4},
         {5},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FormulaState f;
        const FedComposition fed = feedComposition(f, c.c, pse, c.text);
        ASSERT_FALSE(fed.fehler) << *fed.fehler;
        EXPECT_FALSE(fed.markierteElemente);
        EXPECT_EQ(&fed.tabelle(pse), &pse);
        ASSERT_EQ(entryCount(f), static_cast<int>(c.symbols.size()));
        for (std::size_t i = 0; i < c.symbols.size(); ++i) {
            const formelteil& t = f.formelteile[static_cast<int>(i) + 1];
            EXPECT_EQ(t.symbol.str(), c.symbols[i]);
            EXPECT_EQ(t.oz, c.c.entries[i].oz);
            EXPECT_EQ(t.anzahl, c.anzahl[i]);
            EXPECT_EQ(static_cast<long double>(t.anzahlreal), c.anzahlreal[i]);
        }
        // The slot after the last entry is empty, as formelleeren leaves it.
        EXPECT_EQ(f.formelteile[entryCount(f) + 1].anzahl, -1);
        EXPECT_EQ(f.dezimalformel, c.dezimal);
    }
}

// A labelled isotope is an element of its own in a working copy: its atomic mass and its
// single isotope are the isotope's, so every engine counts it with that mass; the caller's
// table is untouched and the copy differs from it only in the label records.
TEST(FeedComposition, LabelledIsotopesBecomeElementsOfTheirOwn) {
    const PseTabelle pse = testing::fixturePse();
    FormulaState f;
    // C6[2H]6 with a [13C]: C, 2H, 13C.
    const FedComposition fed =
        feedComposition(f, composition({{6, 0, 5}, {1, 2, 6}, {6, 13, 1}}), pse, "C5[13C][2H]6");
    ASSERT_FALSE(fed.fehler);
    ASSERT_TRUE(fed.markierteElemente);
    const PseTabelle& t = fed.tabelle(pse);
    EXPECT_EQ(&t, fed.markierteElemente.get());

    struct Label {
        int teil, oz, massenzahl;
    };
    for (const Label& l : {Label{2, 1, 2}, Label{3, 6, 13}}) {
        SCOPED_TRACE(l.massenzahl);
        const formelteil& teil = f.formelteile[l.teil];
        ASSERT_GE(teil.oz, kFirstLabelRecord);
        ASSERT_LT(teil.oz, kFirstLabelRecord + kMaxLabels);
        EXPECT_EQ(teil.symbol, pse[l.oz].symbol);
        const elementdaten& record = t[teil.oz];
        const long double m = isotopeMass(pse, l.oz, l.massenzahl);
        EXPECT_EQ(static_cast<long double>(record.atommasse), m);
        ASSERT_EQ(record.isotopenzahl, 1);
        EXPECT_EQ(record.isotope[1].massenzahl, l.massenzahl);
        EXPECT_EQ(static_cast<long double>(record.isotope[1].haeufigkeit), 1.0L);
        const isotop* haupt = hauptisotop(record);
        ASSERT_NE(haupt, nullptr);
        EXPECT_EQ(static_cast<long double>(haupt->masse), m);
    }
    EXPECT_NE(f.formelteile[2].oz, f.formelteile[3].oz);
    for (int z = 0; z < kFirstLabelRecord; ++z) EXPECT_EQ(t[z], pse[z]) << z;

    // The masses follow: 5 C + 6 · m(2H) + m(13C), rounded as the engines round.
    molmasseberechnen(f, t);
    const long double expected = 5 * 12.011L + 6 * isotopeMass(pse, 1, 2) + isotopeMass(pse, 6, 13);
    EXPECT_NEAR(static_cast<long double>(f.molmasse), expected, 1e-9L);
    const Monoisotopisch mono = monoisotopischemasse(f, t);
    ASSERT_TRUE(mono.masse);
    EXPECT_NEAR(static_cast<long double>(*mono.masse),
                5 * 12.0L + 6 * isotopeMass(pse, 1, 2) + isotopeMass(pse, 6, 13), 1e-9L);
}

// What the flat table cannot hold is refused with a message and leaves no entry.
TEST(FeedComposition, RefusesWhatTheTableCannotHold) {
    const PseTabelle pse = testing::fixturePse();
    Composition many;
    for (int i = 0; i < kCompositionSize + 1; ++i) {
        many.entries.push_back({6, 0, 1});  // distinctness is the parser's business
    }
    Composition labels;
    for (int i = 0; i <= kMaxLabels; ++i) labels.entries.push_back({6, 100 + i, 1});
    Composition sixtyFour;
    for (int i = 0; i < kCompositionSize; ++i) sixtyFour.entries.push_back({1, 0, 1});
    struct Case {
        const char* label;
        Composition c;
        const char* message;  // a part of the message; nullptr: accepted
    };
    const Case cases[] = {
        {"65 entries", many, "64"},
        {"64 entries", sixtyFour, nullptr},
        {"21 labels", labels, "20"},
        {"count 2^31", composition({{6, 0, 2147483648.0L}}), "2147483647"},
        {"count 2^31 - 1", composition({{6, 0, 2147483647.0L}}), nullptr},
        {"label mass number not in the table", composition({{6, 14, 1}}), "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FormulaState f;
        const FedComposition fed = feedComposition(f, c.c, pse, "");
        if (!c.message) {
            EXPECT_FALSE(fed.fehler);
            EXPECT_EQ(entryCount(f), static_cast<int>(c.c.entries.size()));
            continue;
        }
        ASSERT_TRUE(fed.fehler);
        EXPECT_NE(fed.fehler->find(c.message), std::string::npos) << *fed.fehler;
        EXPECT_EQ(entryCount(f), 0);
    }
}

TEST(IonMass, ElectronsTakenAwayOrAdded) {
    EXPECT_EQ(ionMass(100.0L, 0), 100.0L);
    EXPECT_EQ(ionMass(100.0L, 1), 100.0L - 0.000548579909L);
    EXPECT_EQ(ionMass(100.0L, -2), 100.0L + 2 * 0.000548579909L);
}

// The flat pages' notice: only for what the extended language alone reads.
TEST(ExtendedLanguageNotice, NamesTheSwitchForBracketsDotsStarsAndCarets) {
    const struct {
        const char* formel;
        bool notice;
    } cases[] = {
        {"Ca(OH)2", true},
        {"K4[Fe(CN)6]", true},
        {"{CH2}3", true},
        {"CuSO4\xB7"
         "5H2O",
         true},
        {"Na2CO3*10H2O", true},
        {"C8H11N4O2^+", true},
        {"C8H10N4O2", false},
        {"C1.5H4", false},
        {"", false},
        {"Na+", false},
        {"H2o", false},
        {"C6H5-CH3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formel);
        const std::string n = extendedLanguageNotice(c.formel);
        EXPECT_EQ(!n.empty(), c.notice);
        if (c.notice) {
            EXPECT_NE(n.find("Erweiterte Formeln"), std::string::npos) << n;
        }
    }
}

class AbbreviationFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/molarix-abk-XXXXXX";
        dir_ = ::mkdtemp(name);
        path_ = (dir_ / kAbbreviationFileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::string path_;
    // The supplied table: every element of the default list has its record.
    const PseTabelle pse = [] {
        PseTabelle t;
        pseinit(t);
        pseladen(t, std::string(MOLARIX_SOURCE_DIR) + "/data/PSE.DAT", PseZugriff::nurLesen);
        return t;
    }();
};

TEST_F(AbbreviationFileTest, MissingFileGivesTheDefaultsAndIsWrittenOnlyWhenAsked) {
    const Abbreviations defaults = Abbreviations::defaults(pse);
    const AbbreviationFile nurLesen = abkuerzungenLaden(path_, pse, false);
    EXPECT_EQ(nurLesen.liste.entries(), defaults.entries());
    EXPECT_FALSE(nurLesen.gelesen);
    EXPECT_FALSE(nurLesen.geschrieben);
    EXPECT_TRUE(nurLesen.meldungen.empty());
    EXPECT_FALSE(std::filesystem::exists(path_));

    const AbbreviationFile geschrieben = abkuerzungenLaden(path_, pse, true);
    EXPECT_TRUE(geschrieben.geschrieben);
    EXPECT_EQ(geschrieben.liste.entries(), defaults.entries());
    EXPECT_EQ(read(), Abbreviations::defaultFileText());

    // The file written is read back as the same list.
    const AbbreviationFile wieder = abkuerzungenLaden(path_, pse, true);
    EXPECT_TRUE(wieder.gelesen);
    EXPECT_FALSE(wieder.geschrieben);
    EXPECT_EQ(wieder.liste.entries(), defaults.entries());
    EXPECT_TRUE(wieder.meldungen.empty());
}

TEST_F(AbbreviationFileTest, ALabsOwnListIsReadAndItsRefusedLinesAreReported) {
    {
        std::ofstream out(path_, std::ios::binary);
        // UTF-8 as today's editors write it; one name spelt like an element (Ca).
        out << "# Hauseigene K\xC3\xBCrzel\nMe CH3\nTfa C2F3O\nCa C2H5\n";
    }
    const AbbreviationFile datei = abkuerzungenLaden(path_, pse, true);
    EXPECT_TRUE(datei.gelesen);
    ASSERT_NE(datei.liste.find("Tfa"), nullptr);
    EXPECT_EQ(*datei.liste.find("Tfa"), "C2F3O");
    EXPECT_NE(datei.liste.find("Me"), nullptr);
    EXPECT_EQ(datei.liste.find("Ca"), nullptr);
    EXPECT_EQ(datei.liste.find("Ph"), nullptr);  // the file's list replaces the defaults
    ASSERT_EQ(datei.meldungen.size(), 1u);
    EXPECT_NE(datei.meldungen[0].find('4'), std::string::npos) << datei.meldungen[0];
}

TEST_F(AbbreviationFileTest, AnUnreadableFileIsSaidAndTheDefaultsServe) {
    std::filesystem::create_directory(path_);  // a folder in the file's place
    const AbbreviationFile datei = abkuerzungenLaden(path_, pse, true);
    EXPECT_FALSE(datei.gelesen);
    EXPECT_FALSE(datei.geschrieben);
    EXPECT_EQ(datei.liste.entries(), Abbreviations::defaults(pse).entries());
    ASSERT_EQ(datei.meldungen.size(), 1u);
    EXPECT_NE(datei.meldungen[0].find(kAbbreviationFileName), std::string::npos);
}

}  // namespace
}  // namespace molarix
