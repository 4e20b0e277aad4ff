/*
 * Checks how a caption's text becomes words and how its highlight index moves, then that a page
 * gives up its bitmap when moved from. Words and Walk read the results back from the caption's own
 * fields. The word list and the highlight are separate state: new text rebuilds the first and
 * leaves the second alone, so the index can lie beyond the last word.
 */
#include <gtest/gtest.h>

#include "page/BookPage.h"
#include "page/PageCaption.h"

namespace {
std::vector<std::string> Words(const CPageCaption& caption) {
    std::vector<std::string> words;
    for (int i = 0; i < caption.m_words.GetSize(); ++i)
        words.push_back(caption.m_words[i].str());
    // The stored count must match the array. EXPECT works here where ASSERT would not compile,
    // because the function returns a value.
    EXPECT_EQ(caption.m_nWords, caption.m_words.GetSize());
    return words;
}

// Records the highlight after a step, so the starting index is not in the list.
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

    // With no words, Next still goes from -1 to 0, and Prev from 0 wraps to the count less one, 0
    // - 1 = -1.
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
    // The copy walks back, leaving the original at 4 for NextWord below. Prev just counts down
    // from 4 and wraps at 0 to the last word, 1; Next finds 5 past the end and goes to 0.
    CPageCaption back = caption;
    EXPECT_EQ(Walk(back, &CPageCaption::PrevWord, 5), (std::vector<int>{3, 2, 1, 0, 1}));
    caption.NextWord();
    EXPECT_EQ(caption.m_nHighlight, 0);
}

TEST(CBookPage, NewPageIsBlankAndOwnsItsBitmap) {
    CBookPage page;
    EXPECT_EQ(page.m_pBitmap, nullptr);
    EXPECT_TRUE(page.m_strImageFile.IsEmpty());
    EXPECT_EQ(page.m_caption.m_nWords, 0);

    // A moved page takes its bitmap along; only one of the two deletes it (ASan would see two).
    page.m_pBitmap = new CBitmap;
    CBookPage moved(std::move(page));
    EXPECT_EQ(page.m_pBitmap, nullptr);
    EXPECT_NE(moved.m_pBitmap, nullptr);
}
