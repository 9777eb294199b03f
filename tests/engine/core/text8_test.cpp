// Texts from outside: valid UTF-8 is read as UTF-8, anything else byte for byte as
// Latin-1, and no byte ever takes its neighbours with it.

#include "engine/core/text8.h"

#include <gtest/gtest.h>

#include <string>

namespace molarix {
namespace {

TEST(Text8, OutsideTextsBecomeLatin1) {
    struct Case {
        const char* name;
        std::string in;      // as it arrives
        bool utf8;           // well-formed UTF-8
        std::string latin1;  // what the program reads
    } cases[] = {
        {"plain ASCII", "C6H12O6", true, "C6H12O6"},
        {"empty", "", true, ""},
        {"UTF-8 umlaut", "H\xC3\xA4O2", true, "H\xE4O2"},
        {"Latin-1 umlaut keeps the O2 after it", "H\xE4O2", false, "H\xE4O2"},
        {"lead byte without continuation", "H\xC3O2", false, "H\xC3O2"},
        {"Latin-1 byte before a blank and a plus", "N2\xE4 + O2", false, "N2\xE4 + O2"},
        {"lone continuation byte", "\x80H2", false, "\x80H2"},
        {"sequence cut short at the end", "H2\xE2\x82", false, "H2\xE2\x82"},
        {"3-byte character beyond Latin-1", "C\xE2\x82\xACH", true, "C?H"},
        {"4-byte character is one '?'", "H\xF0\x9F\x98\x80O", true, "H?O"},
        {"overlong form of '/'", "C\xC0\xAF", false, "C\xC0\xAF"},
        {"surrogate", "C\xED\xA0\x80", false, "C\xED\xA0\x80"},
        {"beyond U+10FFFF", "C\xF4\x90\x80\x80", false, "C\xF4\x90\x80\x80"},
        {"largest code point", "C\xF4\x8F\xBF\xBF", true, "C?"},
        {"U+00FF is still Latin-1", "\xC3\xBF", true, "\xFF"},
        {"U+0100 is not", "\xC4\x80", true, "?"},
        {"valid UTF-8 then one stray byte", "\xC3\xA4\xE4", false, "\xC3\xA4\xE4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isUtf8(c.in), c.utf8);
        EXPECT_EQ(utf8ToLatin1(c.in), c.latin1);
        // Every text written back out is UTF-8.
        EXPECT_TRUE(isUtf8(shownAsUtf8(c.in)));
        EXPECT_TRUE(isUtf8(latin1ToUtf8(c.latin1)));
        EXPECT_EQ(shownAsUtf8(c.in), c.utf8 ? c.in : latin1ToUtf8(c.in));
    }
}

TEST(Text8, EveryLatin1TextRoundTrips) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string utf8 = latin1ToUtf8(all);
    EXPECT_TRUE(isUtf8(utf8));
    EXPECT_EQ(utf8.size(), 127u + 2u * 128u);
    EXPECT_EQ(utf8ToLatin1(utf8), all);
}

}  // namespace
}  // namespace molarix
