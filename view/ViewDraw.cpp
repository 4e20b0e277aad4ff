/*
 * Paints the reading view's content: a notice without a book, otherwise the title or a page, and
 * then the scan mark over it. Drawing the title or page returns the box of its text, which the
 * mark for Read goes round; the marks for Next and Prev take their boxes from the function that
 * also places the buttons.
 */
#include "view/ViewDraw.h"

#include <algorithm>

#include "page/PageDrawing.h"

namespace {
constexpr int kTitlePointSize = 240;
constexpr const char* kTitleFace = "Arial Black";
constexpr const char* kNoBook = "No book loaded";

// The title centred both ways, in 24-point "Arial Black"; neither author nor date. Returns the
// title's box.
CRect DrawTitle(CDC* pDC, const CRect& client, const CString& title, double textScale) {
    CFont font;
    font.CreatePointFont(ScaledPointSize(kTitlePointSize, textScale), kTitleFace, pDC);
    CFont* previous = pDC->SelectObject(&font);
    SIZE extent{};
    pDC->GetTextExtentPoint32(title.GetString(), title.GetLength(), &extent);
    // Half of what the title leaves free: in a client area from 0 to 800 a title 300 wide starts
    // at 250.
    const int left = (client.right - extent.cx - client.left) / 2;
    const int top = (client.bottom - extent.cy - client.top) / 2;
    pDC->TextOut(left, top, title);
    // The earlier font goes back first, since a font still selected into a device context must not
    // be deleted.
    pDC->SelectObject(previous);
    font.DeleteObject();
    return CRect(left, top, left + extent.cx, top + extent.cy);
}
} // namespace

CBookPage* PageOfBook(Book* book, int pageIndex) {
    return book && !book->m_bNoBook ? book->PageAt(pageIndex) : nullptr;
}

void DrawSwitchMark(CDC* pDC, const CRect& client, const CRect& box, double pageScale) {
    const int width = ScaledLength(scan::kMarkWidth, pageScale);
    const int outside = SwitchMarkRoom(pageScale);
    // At the client area's edge the frame moves in towards the box instead of being cut off.
    const CRect outer(
        std::max(box.left - outside, client.left), std::max(box.top - outside, client.top),
        std::min(box.right + outside, client.right), std::min(box.bottom + outside, client.bottom));
    CBrush brush;
    brush.CreateSolidBrush(RGB(scan::kMarkRed, scan::kMarkGreen, scan::kMarkBlue));
    // FrameRect draws a border one pixel thick, so a thicker mark is made of nested frames, each
    // one pixel further in. In a very small area the inner ones have no extent left and are
    // skipped: an outer frame 4 wide has none at inset 2.
    for (int inset = 0; inset < width; ++inset) {
        const RECT frame{outer.left + inset, outer.top + inset, outer.right - inset,
                         outer.bottom - inset};
        if (frame.left < frame.right && frame.top < frame.bottom)
            pDC->FrameRect(&frame, &brush);
    }
    brush.DeleteObject();
}

void DrawView(CDC* pDC, const CRect& client, Book& book, int pageIndex, const TEXTMETRIC& small,
              const TEXTMETRIC& large, const PageFit* fit, const PageScale& scale,
              std::optional<scan::Choice> mark, std::optional<CSize> waitingFor) {
    // The text's top-left corner, not its centre, stands at the centre of the client area.
    if (book.m_bNoBook) {
        pDC->TextOut((client.right - client.left) / 2, (client.bottom - client.top) / 2,
                     CString(kNoBook));
        // The notice gives no text box, so a mark on Read is not drawn here.
        if (mark && *mark != scan::Choice::Read)
            DrawSwitchMark(pDC, client,
                           PageButtonRect(client, scale.page, *mark == scan::Choice::Next, true),
                           scale.page);
        return;
    }
    CBookPage* page = PageOfBook(&book, pageIndex);
    const CRect text = page ? DrawPage(pDC, *page, &small, &large, fit, scale, waitingFor)
                            : DrawTitle(pDC, client, book.m_strTitle, scale.text);
    if (!mark)
        return;
    // The last argument asks for the buttons' places with switch access, which leave room for the
    // mark.
    const CRect box = *mark == scan::Choice::Read
                          ? text
                          : PageButtonRect(client, scale.page, *mark == scan::Choice::Next, true);
    DrawSwitchMark(pDC, client, box, scale.page);
}
