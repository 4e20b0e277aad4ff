/*
 * Caption text is cut into words at each colon, a highlight index steps through those words, and
 * an image file name is turned into a type number; the tests pin the exact results with tables of
 * inputs. A new caption has highlight -1, and replacing its text leaves the index alone, so the
 * index may point past the last word until a step brings it back.
 */
#include <gtest/gtest.h>

#include "page/BookPage.h"
#include "page/PageCaption.h"

namespace {
// Besides copying the words out, this checks that the separate count m_nWords agrees with the
// array, so callers test both at once.
std::vector<std::string> Words(const CPageCaption& caption) {
    std::vector<std::string> words;
    for (int i = 0; i < caption.m_words.GetSize(); ++i)
        words.push_back(caption.m_words[i].str());
    EXPECT_EQ(caption.m_nWords, caption.m_words.GetSize());
    return words;
}

// The steps change the caption passed in, so each direction needs its own caption to start from
// -1.
std::vector<int> Walk(CPageCaption& caption, void (CPageCaption::*step)(), int steps) {
    std::vector<int> seen;
    for (int i = 0; i < steps; ++i) {
        (caption.*step)();
        seen.push_back(caption.m_nHighlight);
    }
    return seen;
}
} // namespace

TEST(CPageCaption, SplitsAtEveryColonExactly) {
    using W = std::vector<std::string>;
    const std::pair<const char*, W> cases[] = {
        {"The:cat:sat", {"The", "cat", "sat"}},
        {"The cat sat", {"The cat sat"}},
        {"a::b", {"a", "", "b"}},
        {":a", {"", "a"}},
        {"a:", {"a", ""}},
        {"", {""}},
        {" The : cat ", {" The ", " cat "}},
        {"::", {"", "", ""}},
    };
    for (const auto& [text, words] : cases) {
        CPageCaption caption{CString(text)};
        EXPECT_EQ(Words(caption), words) << text;
        EXPECT_EQ(caption.m_nHighlight, -1);
    }
}

TEST(CPageCaption, NewCaptionIsEmpty) {
    CPageCaption caption;
    EXPECT_EQ(caption.m_nWords, 0);
    EXPECT_EQ(caption.m_nHighlight, -1);
    EXPECT_TRUE(Words(caption).empty());
}

TEST(CPageCaption, HighlightWrapsBothWays) {
    CPageCaption forward{CString("a:b:c")};
    EXPECT_EQ(Walk(forward, &CPageCaption::NextWord, 4), (std::vector<int>{0, 1, 2, 0}));
    CPageCaption back{CString("a:b:c")};
    EXPECT_EQ(Walk(back, &CPageCaption::PrevWord, 4), (std::vector<int>{2, 1, 0, 2}));

    // Without words the index still moves: NextWord gives 0, which names no word, and PrevWord
    // then wraps from 0 to count - 1, which is -1.
    CPageCaption none;
    none.NextWord();
    EXPECT_EQ(none.m_nHighlight, 0);
    none.PrevWord();
    EXPECT_EQ(none.m_nHighlight, -1);
}

TEST(CPageCaption, SetTextKeepsTheHighlightEvenPastTheEnd) {
    CPageCaption caption{CString("a:b:c:d:e")};
    caption.m_nHighlight = 4;
    caption.SetText("x:y");
    EXPECT_EQ(Words(caption), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(caption.m_nHighlight, 4);
    // Stepping a copy leaves the stale index 4 in caption for the NextWord check below.
    CPageCaption back = caption;
    // PrevWord only subtracts one while above 0, so from 4 it passes 3 and 2, which name no word
    // here, before wrapping at 0 to the last word, 1.
    EXPECT_EQ(Walk(back, &CPageCaption::PrevWord, 5), (std::vector<int>{3, 2, 1, 0, 1}));
    caption.NextWord();
    EXPECT_EQ(caption.m_nHighlight, 0);
}

TEST(CBookPage, ImageTypeComesFromTheTextAfterTheFirstDot) {
    // Everything after the first dot is compared as a whole, ignoring case: "my.cat.png" yields
    // "cat.png" and so -1, and a dot in a folder name has the same effect. An empty rest counts as
    // type 0, but no dot at all gives -1.
    const std::pair<const char*, int> cases[] = {
        {"cat.bmp", 0},
        {"cat.", 0},
        {"cat.BMP", 0},
        {"cat.jpg", 1},
        {"cat.JPG", 1},
        {"cat.jpeg", 1},
        {"cat.JpEg", 1},
        {"cat.gif", 2},
        {"cat.png", 4},
        {"cat", -1},
        {"", -1},
        {"cat.tif", -1},
        {"cat.jpg ", -1},
        {"my.cat.png", -1},
        {".\\pics\\cat.gif", -1},
        {"pics.old\\cat.jpg", -1},
        {"pics/cat.png", 4},
        {".png", 4},
    };
    for (const auto& [name, type] : cases) {
        CBookPage page;
        page.m_strImageFile = name;
        EXPECT_EQ(page.GetImageType(), type) << '"' << name << '"';
    }
}
