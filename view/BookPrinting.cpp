#include "view/BookPrinting.h"

#include <algorithm>
#include <utility>

#include "page/PageDrawing.h"
#include "view/ViewDraw.h"

namespace {
// A booklet's sheet holds four slots, two a side.
constexpr std::size_t kSlotsPerSheet = 4;
} // namespace

int PrintablePageCount(const Book* book) {
    if (!book || book->m_bNoBook)
        return 0;
    return std::max(0, std::min(book->m_nPages, static_cast<int>(book->m_Pages.size())));
}

std::vector<int> PrintedPages(const CPrintInfo& info, int shownPage, int pageCount) {
    std::vector<int> pages;
    switch (info.m_range) {
    case CPrintInfo::kCurrentPage:
        pages.push_back(shownPage);
        break;
    case CPrintInfo::kAllPages:
        for (int page = kTitlePageIndex; page < pageCount; ++page)
            pages.push_back(page);
        break;
    case CPrintInfo::kPageRange:
        for (const UINT page : info.m_pages)
            if (page >= 1 && page <= static_cast<UINT>(std::max(pageCount, 0)))
                pages.push_back(static_cast<int>(page) - 1);
        // In the book's order, each once, however the range was written.
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        break;
    }
    return pages;
}

std::vector<BookletSide> BookletSides(std::span<const int> pages) {
    if (pages.empty())
        return {};
    const std::size_t slots = (pages.size() + kSlotsPerSheet - 1) / kSlotsPerSheet * kSlotsPerSheet;
    // Slot s (from 0) holds the s-th page, or nothing past the last.
    const auto slot = [&](std::size_t s) { return s < pages.size() ? pages[s] : kBlankSlot; };
    std::vector<BookletSide> sides;
    for (std::size_t sheet = 0; sheet < slots / kSlotsPerSheet; ++sheet) {
        const std::size_t outer = 2 * sheet, last = slots - 1 - 2 * sheet;
        sides.push_back({slot(last), slot(outer)});         // the front: the outer pages
        sides.push_back({slot(outer + 1), slot(last - 1)}); // the back, after turning it over
    }
    return sides;
}

UINT PrintedBook::SheetCount() const {
    const std::size_t sheets = booklet ? BookletSides(pages).size() : pages.size();
    return static_cast<UINT>(std::max<std::size_t>(sheets, 1));
}

void PrintedBook::DrawPage(CDC* pDC, int pageIndex) const {
    if (!book || pageIndex == kBlankSlot)
        return;
    // A page printed for this job alone lets go of its picture again, so that a book of many
    // photos prints within the memory one page needs.
    CBookPage* page = PageOfBook(book, pageIndex);
    const bool hadPicture = page && DrawingOf(std::as_const(*page)).m_pBitmap;
    // A printed page fits the printable area; there are no buttons on paper.
    const PageFit room{pDC->GetDeviceCaps(VERTRES)};
    DrawView(pDC, client, *book, pageIndex, metrics.small, metrics.large, fit ? &room : nullptr,
             metrics.scale);
    if (page && !hadPicture)
        DrawingOf(*page).ReleasePicture();
}

void PrintedBook::DrawSheet(CDC* pDC, UINT sheet, const CRect& printable) const {
    if (sheet < 1)
        return;
    const std::size_t index = sheet - 1;
    if (!booklet) {
        DrawPage(pDC, index < pages.size() ? pages[index] : kBlankSlot);
        return;
    }
    const std::vector<BookletSide> sides = BookletSides(pages);
    if (index >= sides.size())
        return;
    // Each half is a page of the paper turned upright, drawn there as on that page alone.
    const CSize upright(printable.Height(), printable.Width());
    const int middle = printable.left + printable.Width() / 2;
    const CRect halves[] = {CRect(printable.left, printable.top, middle, printable.bottom),
                            CRect(middle, printable.top, printable.right, printable.bottom)};
    const int slots[] = {sides[index].left, sides[index].right};
    for (int half = 0; half < 2; ++half) {
        pDC->SetPageArea(halves[half], upright);
        DrawPage(pDC, slots[half]);
    }
    pDC->SetPageArea(CRect(), CSize());
}

void CViewPrinting::Prepare(CPrintInfo& info, const Book* book) {
    info.SetMinPage(1);
    info.SetMaxPage(static_cast<UINT>(std::max(PrintablePageCount(book), 1)));
}

void CViewPrinting::Begin(CWnd& view, const CViewLayout& layout, Book* book, int shownPage,
                          CPrintInfo& info) {
    m_job = PrintedBook{};
    m_job.book = book;
    view.GetClientRect(&m_job.client);
    m_job.metrics = layout.PrintMetrics(view, m_job.client);
    m_job.fit = layout.FitPictures();
    m_job.booklet = info.m_bBooklet;
    const bool loaded = book && !book->m_bNoBook;
    // Without a book there is one thing to print, "No book loaded".
    m_job.pages = loaded ? PrintedPages(info, shownPage, PrintablePageCount(book))
                         : std::vector<int>{kTitlePageIndex};
    info.m_nSheets = m_job.SheetCount();
}

void CViewPrinting::Print(CDC* pDC, const CPrintInfo& info) const {
    m_job.DrawSheet(pDC, info.m_nCurPage, info.m_rectDraw);
}
