#include "view/ViewDraw.h"

#include "page/PageDrawing.h"

namespace {
constexpr int kTitlePointSize = 240;
constexpr const char* kTitleFace = "Arial Black";
constexpr const char* kNoBook = "No book loaded";

// The title centred both ways, in 24-point "Arial Black"; neither author nor date.
void DrawTitle(CDC* pDC, const CRect& client, const CString& title, double textScale) {
    CFont font;
    font.CreatePointFont(ScaledPointSize(kTitlePointSize, textScale), kTitleFace, pDC);
    CFont* previous = pDC->SelectObject(&font);
    SIZE extent{};
    pDC->GetTextExtentPoint32(title.GetString(), title.GetLength(), &extent);
    pDC->TextOut((client.right - extent.cx - client.left) / 2,
                 (client.bottom - extent.cy - client.top) / 2, title);
    pDC->SelectObject(previous);
    font.DeleteObject();
}
} // namespace

CBookPage* PageOfBook(Book* book, int pageIndex) {
    return book && !book->m_bNoBook ? book->PageAt(pageIndex) : nullptr;
}

void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit, const PageScale& scale) {
    // The text's top-left corner, not its centre, stands at the centre of the client area.
    if (book.m_bNoBook) {
        pDC->TextOut((client.right - client.left) / 2, (client.bottom - client.top) / 2,
                     CString(kNoBook));
        return;
    }
    if (CBookPage* page = PageOfBook(&book, pageIndex)) {
        DrawPage(pDC, *page, &small, &large, fit, scale);
        return;
    }
    DrawTitle(pDC, client, book.m_strTitle, scale.text);
}
