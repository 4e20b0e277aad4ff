/*
 * Decides what the view shows for a book and page index, and draws it. ViewScale turns the client
 * area, full screen and text size into a page scale and a text scale. MeasureViewFonts uses the
 * text scale for its metrics, and DrawView must get metrics and scale that belong together.
 * DrawView tries the "no book" text first, then the page, then the title page.
 */
#include "view/ViewDraw.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// Sizes are in tenths of a point, as CreatePointFont takes them: 360 is 36 points, and 450 at a
// scale of 1.25.
constexpr int kSmallPointSize = 360;
constexpr int kLargePointSize = 420;
constexpr int kTitlePointSize = 240;
constexpr const char* kPageFace = "Arial";
constexpr const char* kTitleFace = "Arial Black";
constexpr const char* kNoBook = "No book loaded";

int ScaledPointSize(int tenths, double scale) {
    return static_cast<int>(std::lround(tenths * scale));
}

// The title centred both ways, in 24-point "Arial Black"; neither author nor date.
void DrawTitle(CDC* pDC, const CRect& client, const CString& title, double textScale) {
    CFont font;
    font.CreatePointFont(ScaledPointSize(kTitlePointSize, textScale), kTitleFace, pDC);
    CFont* previous = pDC->SelectObject(&font);
    SIZE extent{};
    pDC->GetTextExtentPoint32(title.GetString(), title.GetLength(), &extent);
    pDC->TextOut((client.right - extent.cx - client.left) / 2,
                 (client.bottom - extent.cy - client.top) / 2, title);
    // GDI can't delete a font that is still selected, so the previous one goes back first.
    pDC->SelectObject(previous);
    font.DeleteObject();
}
} // namespace

int LargerTextSize(int percent) {
    // The first size strictly above `percent`, which needs kTextSizes in ascending order: 125
    // gives 150, 110 gives 125, and 300 finds none and stays.
    const auto* larger = std::upper_bound(std::begin(kTextSizes), std::end(kTextSizes), percent);
    return larger == std::end(kTextSizes) ? percent : *larger;
}

int SmallerTextSize(int percent) {
    // Finds the first size not below `percent`, then steps back one: 125 and 110 both give 100. At
    // 100 there is nothing before it to step to.
    const auto* notSmaller =
        std::lower_bound(std::begin(kTextSizes), std::end(kTextSizes), percent);
    return notSmaller == std::begin(kTextSizes) ? percent : *std::prev(notSmaller);
}

int KnownTextSize(int percent) {
    const bool known =
        std::find(std::begin(kTextSizes), std::end(kTextSizes), percent) != std::end(kTextSizes);
    return known ? percent : kNormalTextSize;
}

void MeasureViewFonts(CDC* pDC, TEXTMETRIC& small, TEXTMETRIC& large, double textScale) {
    CFont smallFont;
    CFont largeFont;
    smallFont.CreatePointFont(ScaledPointSize(kSmallPointSize, textScale), kPageFace, pDC);
    largeFont.CreatePointFont(ScaledPointSize(kLargePointSize, textScale), kPageFace, pDC);
    CFont* previous = pDC->SelectObject(&smallFont);
    pDC->GetTextMetrics(&small);
    pDC->SelectObject(&largeFont);
    pDC->GetTextMetrics(&large);
    pDC->SelectObject(previous);
    smallFont.DeleteObject();
    largeFont.DeleteObject();
}

CBookPage* PageOfBook(Book* book, int pageIndex) {
    return book && !book->m_bNoBook ? book->PageAt(pageIndex) : nullptr;
}

PageFit FitAbovePageButtons(const CRect& client, double pageScale) {
    return PageFit{client.bottom - ScaledLength(kPageButtonHeight, pageScale)};
}

PageScale ViewScale(const CRect& client, bool fullScreen, int textSize) {
    const double page = fullScreen ? FullScreenFactor(client.Width(), client.Height()) : 1.0;
    // Text size multiplies the full-screen factor: a 1600 x 1200 screen at 150 percent gives page
    // 2.0 and text 3.0.
    return PageScale{page, page * textSize / kNormalTextSize};
}

void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit, const PageScale& scale) {
    // The text's top-left corner, not its centre, stands at the centre of the client area.
    if (book.m_bNoBook) {
        pDC->TextOut((client.right - client.left) / 2, (client.bottom - client.top) / 2,
                     CString(kNoBook));
        return;
    }
    // An index that names no page, such as -1, gives null and falls through to the title page.
    if (CBookPage* page = PageOfBook(&book, pageIndex)) {
        page->Draw(pDC, &small, &large, fit, scale);
        return;
    }
    DrawTitle(pDC, client, book.m_strTitle, scale.text);
}
