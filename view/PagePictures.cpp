#include "view/PagePictures.h"

#include <algorithm>

#include "page/PageDrawing.h"

CPagePictures::CPagePictures()
    : m_budget(PictureBudgetBytes()), m_readAhead(m_budget, [this] { return Pages(); }) {}

void CPagePictures::SetBook(Book* book) {
    m_readAhead.Cancel();
    m_pBook = book;
}

std::span<CBookPage> CPagePictures::Pages() const {
    if (!m_pBook || m_pBook->m_bNoBook)
        return {};
    std::span<CBookPage> pages(m_pBook->m_Pages);
    return pages.first(
        std::min(pages.size(), static_cast<std::size_t>(std::max(m_pBook->m_nPages, 0))));
}

CBookPage* CPagePictures::PageAt(int index) const {
    return m_pBook && !m_pBook->m_bNoBook ? m_pBook->PageAt(index) : nullptr;
}

void CPagePictures::BeforeDrawing(int index, const std::optional<PictureRoom>& room) {
    CBookPage* page = PageAt(index);
    if (!page)
        return;
    m_readAhead.Showing(index);
    m_budget.Showing(Pages(), *page, PageReadingCost(*page, room), m_readAhead.RoomInUse());
}

void CPagePictures::AfterDrawing(int index, const std::optional<PictureRoom>& room) {
    const std::span<CBookPage> pages = Pages();
    if (pages.empty())
        return;
    CBookPage* page = PageAt(index);
    const int shown = page ? index : -1;
    if (page)
        m_budget.Shown(
            pages, *page,
            &pages[static_cast<std::size_t>(NextPageIndex(shown, static_cast<int>(pages.size())))]);
    m_readAhead.Shown(shown, room);
}
