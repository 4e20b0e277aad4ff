// What a book tells assistive technology, for each state of the book and page index.
#include <gtest/gtest.h>

#include "book/BookText.h"

namespace {

struct SpeechCase {
    const char* name;
    bool loaded;
    int page;
    int highlight; // set on every page's caption; -1 for none
    const char* expectedName;
    const char* expectedDescription;
};

// The Red Kite: page 1 "The:red:kite", page 2 "Up::goes" (an empty word between two).
const SpeechCase kCases[] = {
    {"NotLoaded", false, 0, -1, "No book loaded", ""},
    {"TitlePage", true, -1, -1, "The Red Kite", ""},
    {"PageWithoutHighlight", true, 0, -1, "Page 1 of 2", "The red kite"},
    {"PageWithHighlight", true, 0, 1, "Page 1 of 2", "The red kite, highlighted: red"},
    {"LastWordHighlighted", true, 1, 2, "Page 2 of 2", "Up goes, highlighted: goes"},
    {"EmptyWordHighlighted", true, 1, 1, "Page 2 of 2", "Up goes"},
    {"HighlightPastLastWord", true, 0, 3, "Page 1 of 2", "The red kite"},
    // An index that names no page shows the title page, as the view draws it.
    {"IndexPastLastPage", true, 2, -1, "The Red Kite", ""},
};

void FillRedKite(Book& book, bool loaded, int highlight) {
    book.m_bNoBook = !loaded;
    book.m_strTitle = "The Red Kite";
    book.m_nPages = 2;
    for (const char* caption : {"The:red:kite", "Up::goes"}) {
        CBookPage& page = book.m_Pages.emplace_back();
        page.m_caption.SetText(CString(caption));
        page.m_caption.m_nHighlight = highlight;
    }
}

void PrintTo(const SpeechCase& c, std::ostream* out) {
    *out << c.name;
}

class SpeechTest : public testing::TestWithParam<SpeechCase> {};

TEST_P(SpeechTest, SaysWhatTheViewShows) {
    Book book;
    FillRedKite(book, GetParam().loaded, GetParam().highlight);
    const ShownText speech = AccessibleText(&book, GetParam().page);
    EXPECT_EQ(speech.name.str(), GetParam().expectedName);
    EXPECT_EQ(speech.description.str(), GetParam().expectedDescription);
}

INSTANTIATE_TEST_SUITE_P(States, SpeechTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeechTest, NoDocumentYetIsNoBook) {
    const ShownText speech = AccessibleText(nullptr, -1);
    EXPECT_EQ(speech.name.str(), "No book loaded");
    EXPECT_EQ(speech.description.str(), "");
}

TEST(SpeechTest, BookWithoutPagesStaysOnItsTitle) {
    Book book;
    book.m_bNoBook = FALSE;
    book.m_strTitle = "Empty";
    for (int page : {-1, 0}) {
        const ShownText speech = AccessibleText(&book, page);
        EXPECT_EQ(speech.name.str(), "Empty") << page;
        EXPECT_EQ(speech.description.str(), "") << page;
    }
}

} // namespace
