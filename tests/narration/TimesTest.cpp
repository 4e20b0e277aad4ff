// The times file read trusting nothing: each way a file can lie is refused with the line named,
// and what is written reads back whole.

#include <gtest/gtest.h>

#include <string>

#include "narration/Narration.h"

namespace {

const std::string kHeader = "tovaleen narration 1\naudio page-1-1.wav\nseconds 3.000\n";

// Three word lines at the edge of what is allowed: the first ends in a carriage return and
// newline; the second starts where the first ends and takes no time; the third ends at 3.05, past
// the 3 seconds.
TEST(TimesTest, ReadsTheHeaderAndEachWord) {
    const auto read = narration::ParseTimes(kHeader + "0.210 0.350 He\r\n0.350 0.350 was\n"
                                                      "0.400 3.050 ill disposed\n");
    ASSERT_TRUE(read.ok()) << read.reason();
    const narration::PageNarration& page = read.value();
    EXPECT_EQ(page.audio, "page-1-1.wav");
    EXPECT_EQ(page.seconds, 3.0);
    ASSERT_EQ(page.words.size(), 3u);
    EXPECT_EQ(page.words[0].word, "He");
    EXPECT_EQ(page.words[0].start, 0.21);
    EXPECT_EQ(page.words[1].end, 0.35);
    // The word is the rest of its line, blanks and all; the last ends within the slack.
    EXPECT_EQ(page.words[2].word, "ill disposed");
    EXPECT_EQ(page.words[2].end, 3.05);
    // Writing gives back the same lines with three decimals, except that the carriage return is
    // gone.
    EXPECT_EQ(narration::TimesText(page),
              kHeader + "0.210 0.350 He\n0.350 0.350 was\n0.400 3.050 ill disposed\n");
}

// Each text breaks one rule, and the reason has to name the line where there is one. Near misses
// show the limits: an end at 3.051 is refused where 3.05 passes above, a time may not have four
// decimals, and a word may not start before the last one ended. Signs, exponents, nan and inf are
// refused although common number parsers take them.
TEST(TimesTest, RefusesEveryLie) {
    const struct {
        std::string text;
        const char* reason; // a part of it
    } cases[] = {
        {"", "ends before its header"},
        {"tovaleen narration 2\n", "line 1: not a narration's times file"},
        {"\xEF\xBB\xBFtovaleen narration 1\n", "line 1: not a narration's times file"},
        {"tovaleen narration 1\nseconds 3\n", "line 2: the recording is not named"},
        {"tovaleen narration 1\naudio ../page-1.wav\nseconds 3\n0 1 a\n", "line 2: "},
        {"tovaleen narration 1\naudio sub/page-1.wav\n", "not a file of the folder"},
        {"tovaleen narration 1\naudio /etc/passwd\n", "not a file of the folder"},
        {"tovaleen narration 1\naudio .hidden.wav\n", "not a file of the folder"},
        {"tovaleen narration 1\naudio \n", "not a file of the folder"},
        {"tovaleen narration 1\naudio a\\b.wav\n", "not a file of the folder"},
        {"tovaleen narration 1\naudio a\tb.wav\n", "not a file of the folder"},
        {"tovaleen narration 1\naudio " + std::string(256, 'a') + "\n", "not a file of"},
        {"tovaleen narration 1\naudio a.wav\nseconds nan\n", "line 3: the recording's length"},
        {"tovaleen narration 1\naudio a.wav\nseconds inf\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds -1\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds 1e3\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds 0\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds 601\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds 3.\n", "line 3: "},
        {"tovaleen narration 1\naudio a.wav\nseconds 3\n", "holds no word"},
        {kHeader + "0.1 0.2\n", "line 4: not a word's start, end and word"},
        {kHeader + "0.1 0.2 \n", "line 4: the word is empty"},
        {kHeader + "\n", "line 4: not a word's start"},
        {kHeader + "0.1 0.2 a\x1b[2Jb\n", "line 4: the word is empty or holds a control"},
        {kHeader + "nan 0.2 a\n", "line 4: a time is not a number"},
        {kHeader + "0.1 -0.2 a\n", "line 4: a time is not"},
        {kHeader + "0.1 +0.2 a\n", "line 4: a time is not"},
        {kHeader + "0.1 0.2000 a\n", "line 4: a time is not"},
        {kHeader + "0x1 0.2 a\n", "line 4: a time is not"},
        {kHeader + "0.1  0.2 a\n", "line 4: a time is not"},
        {kHeader + "0.5 0.2 a\n", "line 4: the word ends before it starts"},
        {kHeader + "0.1 0.5 a\n0.4 0.6 b\n", "line 5: the word starts before the word before"},
        {kHeader + "0.1 3.051 a\n", "line 4: the word ends after the recording"},
        {kHeader + std::string(narration::kMaxTimesBytes, 'x'), "larger than"},
    };
    for (const auto& c : cases) {
        const auto read = narration::ParseTimes(c.text);
        EXPECT_FALSE(read.ok()) << c.text;
        // The last text is longer than kMaxTimesBytes, so a failure shows only the first 80
        // characters.
        EXPECT_NE(read.reason().find(c.reason), std::string::npos) << c.text.substr(0, 80) << "\n"
                                                                   << read.reason();
    }
}

TEST(TimesTest, HoldsAtMostTheWordsOfAPage) {
    std::string text = kHeader;
    // The loop runs to kMaxWords inclusive and so writes one word too many. Words of no length at
    // time 0 are valid, so only their number can be refused.
    for (size_t i = 0; i <= narration::kMaxWords; ++i)
        text += "0 0 w\n";
    const auto read = narration::ParseTimes(text);
    EXPECT_FALSE(read.ok());
    // Three header lines and kMaxWords good words come first, so the word too many is on line
    // kMaxWords + 4.
    EXPECT_NE(
        read.reason().find("line " + std::to_string(narration::kMaxWords + 4) + ": more than"),
        std::string::npos)
        << read.reason();
}

TEST(TimesTest, NarratedWordsPassOverPunctuationAlone) {
    // The empty word, the dash (given as its UTF-8 bytes) and the two hyphens are dropped. The
    // other words keep their punctuation, as in "kite!" and "'Tis".
    EXPECT_EQ(narration::NarratedWords({"The", "", "\xe2\x80\x94", "kite!", "--", "'Tis"}),
              (std::vector<std::string>{"The", "kite!", "'Tis"}));
}

// The lengths 1, 4 and 5 add up to 10, so each character gets a tenth of the one second: the words
// end at 1.1, 1.5 and 2.0.
TEST(TimesTest, SpreadWordsShareTheSpanByLength) {
    const auto timed = narration::SpreadByLength({"a", "kite", "flies"}, 1.0, 2.0);
    ASSERT_EQ(timed.size(), 3u);
    EXPECT_DOUBLE_EQ(timed[0].start, 1.0);
    EXPECT_DOUBLE_EQ(timed[0].end, 1.1);
    EXPECT_DOUBLE_EQ(timed[1].start, timed[0].end);
    EXPECT_DOUBLE_EQ(timed[1].end, 1.5);
    // Compared exactly, unlike the others, so that rounding can't carry the last word past the
    // span.
    EXPECT_EQ(timed[2].end, 2.0) << "the last word ends at the span's end exactly";
    EXPECT_EQ(timed[2].word, "flies");
    // An empty word still takes a share, so that no two words start at once.
    const auto empty = narration::SpreadByLength({"", "ab"}, 0, 3);
    // The empty word counts as one character beside the two of "ab", so it gets one third of the 3
    // seconds.
    EXPECT_DOUBLE_EQ(empty[0].end, 1.0);
    // No words give an empty result, with no division by a total length of zero to trip over.
    EXPECT_TRUE(narration::SpreadByLength({}, 0, 1).empty());
}

// Only the last extension is replaced, so kite.v2.ubk keeps its .v2, and a name without one simply
// gets .narration added. The directory stays in front, which puts the folder beside the book.
TEST(TimesTest, FolderAndFileNames) {
    EXPECT_EQ(narration::FolderOf("books/kite.ubk"), "books/kite.narration");
    EXPECT_EQ(narration::FolderOf("kite.v2.ubk"), "kite.v2.narration");
    EXPECT_EQ(narration::FolderOf("kite"), "kite.narration");
    EXPECT_EQ(narration::TimesName(12), "page-12.txt");
}

} // namespace
