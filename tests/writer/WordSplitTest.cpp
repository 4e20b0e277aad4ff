// Where words part in the captions a book is given: typed ones and ones made from picture
// names go through the same splitter, each with its own separators.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer/WordSplit.h"

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    std::string text;
    std::string separators;
    Words words;
};

TEST(WriterWordSplit, WordsAreTheRunsBetweenSeparators) {
    const SplitCase cases[] = {
        {"kite", " ", {"kite"}},
        {"the red kite", " ", {"the", "red", "kite"}},
        {"the:red\tkite", " \t:", {"the", "red", "kite"}}, // any of the separators parts
        {"a  b::c", " :", {"a", "b", "c"}},                // side by side: no empty word
        {" \tlead and trail: ", " \t:", {"lead", "and", "trail"}},
        {"", " ", {}},
        {" : \t", " \t:", {}},
        {"a b", "", {"a b"}},                                       // nothing parts it
        {"x", "x", {}},                                             // one separator, alone
        {"drache_é-ü.风筝", "_- :.", {"drache", "é", "ü", "风筝"}}, // bytes of UTF-8 never part
        {std::string("nul\0in", 6), " ", {std::string("nul\0in", 6)}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(bookwriter::SplitWords(c.text, c.separators), c.words)
            << '"' << c.text << "\" by \"" << c.separators << '"';
}

} // namespace

namespace {

// Words in every script: blanks part them where the script has blanks, ICU's word boundaries
// where it has none; punctuation goes with the word before it.
TEST(WriterWordSplit, EveryScriptPartsWhereItsWordsPart) {
    const SplitCase cases[] = {
        {"The red kite", " ", {"The", "red", "kite"}},
        {"Up it goes. Down, it comes!", " ", {"Up", "it", "goes.", "Down,", "it", "comes!"}},
        {"high-flying Tom&Jerry don't", " ", {"high-flying", "Tom&Jerry", "don't"}},
        {"\"Look,\" she said (twice).", " ", {"\"Look,\"", "she", "said", "(twice)."}},
        {"Bonjour ! « Oui » dit-il", " ", {"Bonjour!", "«Oui»", "dit-il"}},
        {"a:b::c", ":", {"a", "b", "c"}}, // the separators part inside what ICU keeps whole
        {"a\xE2\x80\xA8"
         "b\xC2\x85"
         "c\x7F",
         "",
         {"a", "b", "c"}}, // separators, NEL, DEL
        {"", " ", {}},
        {" ... ", " ", {"..."}},
        {"2 + 2 = 4, $5 \xEF\xBF\xBD!", " ", {"2", "+", "2", "=", "4,", "$5", "\xEF\xBF\xBD!"}},
        // Japanese: words and particles part, the comma and the full stop stay with theirs.
        {"今日は、いい天気です。", "", {"今日", "は、", "いい", "天気", "です。"}},
        {"「山路」を登る", "", {"「山路」", "を", "登る"}},
        {"我喜欢风筝。", "", {"我", "喜欢", "风筝。"}},
        {"ว่าวสีแดงบินสูง", "", {"ว่าว", "สี", "แดง", "บิน", "สูง"}},
        {"पतंग ऊपर उड़ती है।", " ", {"पतंग", "ऊपर", "उड़ती", "है।"}},
        {"Kite 风筝 flies", " ", {"Kite", "风筝", "flies"}},
        {"bad\xFF"
         "byte",
         " ",
         {"bad\xFF"
          "byte"}}, // kept as it is
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(bookwriter::SplitWordsInEveryScript(c.text, c.separators), c.words)
            << '"' << c.text << "\" by \"" << c.separators << '"';
}

} // namespace
