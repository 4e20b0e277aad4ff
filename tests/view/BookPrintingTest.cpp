// Which pages a print job prints, and the order a booklet puts them on its sheets.
#include <gtest/gtest.h>

#include "view/BookPrinting.h"

namespace {

constexpr int kTitle = kTitlePageIndex;
constexpr int kBlank = kBlankSlot;
// Page n in the book's numbering, as the view counts it.
constexpr int P(int n) {
    return n - 1;
}

struct Booklet {
    int pages; // after the title page
    std::vector<BookletSide> sides;
};

// Sheet by sheet, front then back; a sheet's four slots read 1 to 4 once folded.
const Booklet kBooklets[] = {
    {1, {{kBlank, kTitle}, {P(1), kBlank}}},
    {4, {{kBlank, kTitle}, {P(1), kBlank}, {kBlank, P(2)}, {P(3), P(4)}}},
    {6, {{kBlank, kTitle}, {P(1), P(6)}, {P(5), P(2)}, {P(3), P(4)}}},
    {9, {{kBlank, kTitle}, {P(1), kBlank}, {P(9), P(2)}, {P(3), P(8)}, {P(7), P(4)}, {P(5), P(6)}}},
};

TEST(BookletSides, FoldInTheMiddleAndReadInOrder) {
    for (const Booklet& c : kBooklets) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        CPrintInfo all;
        all.m_range = CPrintInfo::kAllPages;
        const std::vector<int> pages = PrintedPages(all, kTitle, c.pages);
        EXPECT_EQ(BookletSides(pages), c.sides);
    }
    EXPECT_TRUE(BookletSides({}).empty());
}

TEST(PrintedPages, TheShownPageAllPagesOrThoseChosenThatTheBookHas) {
    CPrintInfo info;
    EXPECT_EQ(PrintedPages(info, P(2), 3), std::vector<int>{P(2)}) << "the page shown at first";
    EXPECT_EQ(PrintedPages(info, kTitle, 3), std::vector<int>{kTitle});
    info.m_range = CPrintInfo::kAllPages;
    EXPECT_EQ(PrintedPages(info, P(2), 3), (std::vector<int>{kTitle, P(1), P(2), P(3)}));
    EXPECT_EQ(PrintedPages(info, kTitle, 0), std::vector<int>{kTitle});
    info.m_range = CPrintInfo::kPageRange;
    info.m_pages = {3, 0, 2, 4, 3};
    EXPECT_EQ(PrintedPages(info, kTitle, 3), (std::vector<int>{P(2), P(3)}))
        << "those the book has, in its order, each once";
}

TEST(PrintedBook, SheetsAreOneAPageOrTwoSidesABookletsSheet) {
    PrintedBook job;
    job.pages = {kTitle, P(1), P(2), P(3), P(4)};
    EXPECT_EQ(job.SheetCount(), 5u);
    job.booklet = true;
    EXPECT_EQ(job.SheetCount(), 4u);
}

} // namespace
