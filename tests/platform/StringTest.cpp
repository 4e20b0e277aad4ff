/*
 * Checks CString's searching, slicing, case change and formatting, with out-of-range positions and
 * a zero byte among the inputs.
 */
#include <gtest/gtest.h>

#include "platform/String.h"

TEST(CString, FindAndMidFollowTheFrameworkClamping) {
    CString text("#TITLE The Red Kite");
    EXPECT_EQ(text.Find("#TITLE"), 0);
    EXPECT_EQ(text.Find("Kite"), 15);
    EXPECT_EQ(text.Find("kite"), -1); // case-sensitive
    EXPECT_EQ(text.Find('e', 13), 18);
    EXPECT_EQ(text.Find('e', 100), -1);
    EXPECT_EQ(text.Mid(7), "The Red Kite");
    EXPECT_EQ(text.Mid(100), "");
    // A negative start becomes 0 while the count stays 2, giving the first two characters.
    EXPECT_EQ(text.Mid(-3, 2), "#T");
    EXPECT_EQ(text.Mid(15, 100), "Kite");
    EXPECT_EQ(text.Left(3), "#TI");
    EXPECT_EQ(text.Right(4), "Kite");
}

TEST(CString, KeepsEveryByteAndLowercasesAsciiOnly) {
    // The explicit length keeps the zero byte inside the text, where a plain C string would end.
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
