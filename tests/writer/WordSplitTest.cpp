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
