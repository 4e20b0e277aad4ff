/*
 * Checks how CString searches, cuts, lowercases, formats and joins text, and who holds the strings
 * after a CStringArray is copied or moved. Each test builds its own objects, so they can run in
 * any order. Arrays are compared as whole lists of strings, which catches a wrong count as well as
 * a wrong string.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/String.h"

namespace {

std::vector<std::string> Items(const CStringArray& array) {
    std::vector<std::string> items;
    for (int i = 0; i < array.GetSize(); ++i)
        items.emplace_back(array.ViewAt(i));
    return items;
}

} // namespace

TEST(CString, FindAndMidFollowTheFrameworkClamping) {
    CString text("#TITLE The Red Kite");
    EXPECT_EQ(text.Find("#TITLE"), 0);
    EXPECT_EQ(text.Find("Kite"), 15);
    EXPECT_EQ(text.Find("kite"), -1); // case-sensitive
    // The search starts at 13, past the e at 9 and the one at 12, and the result still counts from
    // the start of the text.
    EXPECT_EQ(text.Find('e', 13), 18);
    EXPECT_EQ(text.Find('e', 100), -1);
    EXPECT_EQ(text.Mid(7), "The Red Kite");
    EXPECT_EQ(text.Mid(100), "");
    // A negative start is taken as 0 and the count of 2 stays whole; in the next line a count past
    // the end stops there.
    EXPECT_EQ(text.Mid(-3, 2), "#T");
    EXPECT_EQ(text.Mid(15, 100), "Kite");
    EXPECT_EQ(text.Left(3), "#TI");
    EXPECT_EQ(text.Right(4), "Kite");
}

TEST(CString, KeepsEveryByteAndLowercasesAsciiOnly) {
    // The length is given because a plain literal would end at the zero byte. 0xC9 is a capital
    // letter in Latin-1, so lowercasing by such a locale would change it.
    CString text(std::string("A\xC9\0z", 4));
    EXPECT_EQ(text.GetLength(), 4);
    text.MakeLower();
    EXPECT_EQ(text.str(), std::string("a\xC9\0z", 4));
}

TEST(CString, FormatAndConcatenation) {
    CString text;
    text.Format("Error on page %d", 12);
    EXPECT_EQ(text, "Error on page 12");
    EXPECT_EQ(CString("User:") + CString("Zov") + "\n", "User:Zov\n");
    EXPECT_TRUE(CString("a") < CString("b"));
}

// Each array holds its own strings after a copy; after a move the strings are the new array's
// and the old one is empty, with no count left over from them, and takes strings again.
TEST(CStringArray, CopiesStandApartAndAMovedFromArrayIsEmpty) {
    const std::vector<std::string> words = {"kite", "", "flies high"};
    CStringArray original;
    for (const std::string& word : words)
        original.Add(std::string_view(word));

    CStringArray copied(original);
    copied.Add("again");
    EXPECT_EQ(Items(original), words);
    CStringArray assigned;
    assigned.Add("old");
    assigned = copied;
    EXPECT_EQ(Items(assigned), Items(copied));

    CStringArray moved(std::move(original));
    EXPECT_EQ(Items(moved), words);
    EXPECT_EQ(original.GetSize(), 0);
    EXPECT_THROW(original.ViewAt(0), std::out_of_range);
    // Add returns the new string's index, so 0 shows that counting starts afresh.
    EXPECT_EQ(original.Add("sky"), 0);
    EXPECT_EQ(Items(original), std::vector<std::string>{"sky"});

    CStringArray target;
    target.Add("old");
    target.Add("er");
    // The target's two strings are replaced, not added to: three remain, not five.
    target = std::move(moved);
    EXPECT_EQ(Items(target), words);
    EXPECT_EQ(moved.GetSize(), 0);
    EXPECT_THROW(moved.ViewAt(0), std::out_of_range);
}
