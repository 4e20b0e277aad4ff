/*
 * Decides around each drawing which pictures of the book are in memory. BeforeDrawing makes room
 * in the budget, then either lets the page draw with its picture or has the picture read meanwhile
 * and returns the size to wait at. AfterDrawing tells the budget and the read-ahead which page was
 * shown, so that its neighbours can follow. Both work on the span from Pages(), which is empty
 * until SetBook has given a loaded book.
 */
#include "view/PagePictures.h"

#include <algorithm>
#include <utility>

// Members are initialised in the order the class declares them: m_budget before m_readAhead, which
// is built on it, and m_readAhead before the move takes `arrived` away.
CPagePictures::CPagePictures(ReadAhead::Arrived arrived)
    : m_budget(PictureBudgetBytes()), m_readAhead(
                                          m_budget, [this] { return Pages(); }, arrived),
      m_arrived(std::move(arrived)), m_self(std::make_shared<CPagePictures*>(this)) {
    m_readAhead.SetNotThere([this](int index) { return NotThere(index).has_value(); });
}

CPagePictures::~CPagePictures() {
    *m_self = nullptr;
}

std::optional<CSize> CPagePictures::NotThere(int index) const {
    if (!m_pBook || m_pBook->m_bNoBook || !m_pBook->m_pComing)
        return std::nullopt;
    return m_pBook->m_pComing->Waiting(index);
}

void CPagePictures::WatchComing() {
    if (!m_pBook || !m_pBook->m_pComing)
        return;
    // The callback holds a weak pointer because the book's pictures may still report after this
    // object has gone.
    m_pBook->m_pComing->OnArrived(
        [self = std::weak_ptr<CPagePictures*>(m_self)](const std::vector<int>& pages) {
            const auto alive = self.lock();
            if (!alive || !*alive || !(*alive)->m_arrived)
                return;
            for (const int index : pages)
                (*alive)->m_arrived(index);
        });
}

void CPagePictures::SetBook(Book* book) {
    // Cancelled while m_pBook still names the old book, because the read-ahead finds its pages
    // through Pages().
    m_readAhead.Cancel();
    m_pBook = book;
}

std::span<CBookPage> CPagePictures::Pages() const {
    if (!m_pBook || m_pBook->m_bNoBook)
        return {};
    std::span<CBookPage> pages(m_pBook->m_Pages);
    // The count is kept within what m_Pages holds: with 3 pages stored, an m_nPages of 5 gives 3
    // and one of -1 gives none.
    return pages.first(
        std::min(pages.size(), static_cast<std::size_t>(std::max(m_pBook->m_nPages, 0))));
}

CBookPage* CPagePictures::PageAt(int index) const {
    return m_pBook && !m_pBook->m_bNoBook ? m_pBook->PageAt(index) : nullptr;
}

std::optional<CSize> CPagePictures::BeforeDrawing(CDC* pDC, int index, const TEXTMETRIC& large,
                                                  const PageFit* fit, const PageScale& scale) {
    m_readAhead.Showing(index);
    WatchComing();
    CBookPage* page = PageAt(index);
    if (!page)
        return std::nullopt;
    // A picture not in the book's folder yet is waited for at the size its header gave.
    if (const std::optional<CSize> coming = NotThere(index))
        return coming;
    const std::optional<PictureRoom> room = PageRoom(pDC, *page, large, fit, scale);
    const std::size_t cost = PageReadingCost(*page, room);
    m_budget.Showing(Pages(), *page, cost, m_readAhead.RoomInUse());
    const PageDrawing& drawing = DrawingOf(std::as_const(*page));
    if (drawing.m_pBitmap && drawing.HoldsEnoughFor(room))
        return std::nullopt;
    const CSize size = PictureHeaderSize(page->m_strImageFile, page->GetImageType());
    if (!ReadBesideWindow(size))
        return std::nullopt;
    m_readAhead.ReadNow(index, room, cost);
    return size;
}

void CPagePictures::AfterDrawing(CDC* pDC, int index, const TEXTMETRIC& large, const PageFit* fit,
                                 const PageScale& scale) {
    const std::span<CBookPage> pages = Pages();
    if (pages.empty())
        return;
    CBookPage* page = PageAt(index);
    const int shown = page ? index : -1;
    // The index of the next page is usable because the empty span has already returned above.
    if (page)
        m_budget.Shown(
            pages, *page,
            &pages[static_cast<std::size_t>(NextPageIndex(shown, static_cast<int>(pages.size())))]);
    m_readAhead.Shown(shown, [&](int other) {
        return PageRoom(pDC, pages[static_cast<std::size_t>(other)], large, fit, scale);
    });
}
