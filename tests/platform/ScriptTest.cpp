// Which way a text reads and which of its characters no installed font has; neither needs a
// window system, so this program makes no application object.

#include <gtest/gtest.h>

#include "platform/Script.h"

namespace {

struct DirectionCase {
    const char* name;
    const char* text;
    bool rightToLeft;
};

void PrintTo(const DirectionCase& c, std::ostream* out) {
    *out << c.name;
}

class DirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTest, FirstStrongCharacterDecides) {
    EXPECT_EQ(platform::IsRightToLeft(GetParam().text), GetParam().rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(Texts, DirectionTest,
                         testing::Values(DirectionCase{"Hebrew", "העפיפון האדום", true},
                                         DirectionCase{"Arabic", "الطائرة", true},
                                         DirectionCase{"DigitsThenHebrew", "12 - עף", true},
                                         DirectionCase{"LatinThenArabic", "kite الطائرة", false},
                                         DirectionCase{"HindiThenArabic", "पतंग الطائرة", false},
                                         DirectionCase{"ArabicDigitsOnly", "١٢٣", false},
                                         DirectionCase{"Empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// U+0378 and U+0379 are unassigned: no font has them. Every other character here is in the
// fonts that set-up installs.
TEST(CharactersWithoutFont, ListsEachMissingCharacterOnceInOrder) {
    const auto missing = platform::CharactersWithoutFont("a\u0379 पतंग \u0378\u0379 风筝 الطائرة");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0].codePoint, 0x379u);
    EXPECT_EQ(missing[0].text, "\u0379");
    EXPECT_EQ(missing[1].codePoint, 0x378u);
    EXPECT_EQ(missing[1].text, "\u0378");
}

TEST(CharactersWithoutFont, InvisibleCharactersNeedNoFont) {
    // Blanks, a tab, zero-width joiners, a right-to-left mark, a variation selector.
    EXPECT_TRUE(platform::CharactersWithoutFont(" \t\u200C\u200D\u200F\uFE0F\u00A0").empty());
    EXPECT_TRUE(platform::CharactersWithoutFont("").empty());
}

} // namespace
