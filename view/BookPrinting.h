#pragma once
// Printing a book: which pages a job prints, how a booklet orders them on its sheets, and how a
// sheet is drawn. Each page is drawn exactly as that page alone prints, whatever the job; the
// reading view's printing and tovaleen-tool print both draw through these.

#include <span>
#include <vector>

#include "book/Book.h"
#include "platform/Gdi.h"
#include "platform/Print.h"
#include "view/ViewLayout.h"

// A page index, as the view counts them: -1 the title page, 0 page 1. A booklet's blank slot
// holds none.
inline constexpr int kTitlePageIndex = -1;
inline constexpr int kBlankSlot = -2;

// The pages of a loaded book that can be printed; 0 without one.
int PrintablePageCount(const Book* book);

// The pages a job prints, in order: the page shown, the title page then every page, or the
// pages chosen (in the book's numbering, 1 for page 1) that the book has.
std::vector<int> PrintedPages(const CPrintInfo& info, int shownPage, int pageCount);

// One side of a booklet's sheet: the page on its left half and on its right.
struct BookletSide {
    int left;
    int right;
    bool operator==(const BookletSide&) const = default;
};

// The sides of a booklet of `pages` (in reading order), sheet by sheet, front then back: the
// stack folded in the middle and stapled there reads in order. Blank slots at the end make the
// count of slots a multiple of four.
std::vector<BookletSide> BookletSides(std::span<const int> pages);

// What a job prints of a book and how: the view's client area that a page is laid out in, the
// fonts measured at the printed text size, Fit Pictures.
struct PrintedBook {
    Book* book = nullptr;
    CRect client;
    PageMetrics metrics;
    bool fit = false;
    bool booklet = false;
    std::vector<int> pages;

    // The sheets the job prints: one a page, or two sides a booklet's sheet.
    UINT SheetCount() const;
    // Draws sheet `sheet` (from 1) on a sheet whose printable area is `printable`, in view
    // pixels. A booklet's pages are each drawn as alone on the paper turned upright, scaled down
    // to their half.
    void DrawSheet(CDC* pDC, UINT sheet, const CRect& printable) const;
    // Draws the page as it prints alone on pDC's printable area.
    void DrawPage(CDC* pDC, int pageIndex) const;
};

// The reading view's printing: the job the print dialog chose, from its start to its end.
class CViewPrinting {
public:
    // Before the print dialog: its range is the book's pages.
    static void Prepare(CPrintInfo& info, const Book* book);
    // At the job's start: what it prints, laid out in `view`'s client area at the text size;
    // the count of its sheets goes into `info`.
    void Begin(CWnd& view, const CViewLayout& layout, Book* book, int shownPage, CPrintInfo& info);
    void Print(CDC* pDC, const CPrintInfo& info) const;

private:
    PrintedBook m_job;
};
