// Drawing a page: its picture, read once and framed, centred at the top, and its caption below.

#include <utility>

#include "page/BookPage.h"
#include "page/ImageKit.h"
#include "page/ImageType.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Wnd.h"

namespace {

constexpr int kPictureTop = 5;
constexpr COLORREF kFrameColour = RGB(0, 0, 0);

// The width the page is centred in: the client area of the DC's window, or, for a DC of no
// window (an image, a printer), the DC's own drawing width.
int DrawingWidth(CDC* pDC) {
    if (const CWnd* window = WindowFromDC(pDC)) {
        RECT client{};
        window->GetClientRect(&client);
        return client.right - client.left;
    }
    return pDC->GetDeviceCaps(HORZRES);
}

} // namespace

int CBookPage::GetImageType() const {
    return ImageTypeFromName(m_strImageFile);
}

CBitmap* CBookPage::ReadPicture() const {
    const int type = GetImageType();
    CBitmap* bitmap = nullptr;
    if (type != IMAGETYPE_NONE) {
        platform::BusyCursor busy;
        CImageDededu image;
        // The kit's verdict is not needed: a partly read picture still gives its bitmap.
        image.LoadFile(m_strImageFile, type);
        bitmap = image.CreateBitmap();
    }
    // Without a usable picture the page keeps a bitmap without pixels: it draws as a 0 x 0
    // picture, and the file is not tried again while the page lives.
    return bitmap ? bitmap : new CBitmap;
}

void CBookPage::Draw(CDC* pDC, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge) {
    if (!pDC || !ptmSmall || !ptmLarge)
        return;
    if (!m_pBitmap)
        m_pBitmap = ReadPicture();

    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previousBitmap = memory.SelectObject(m_pBitmap);
    const int width = DrawingWidth(pDC);
    BITMAP picture{};
    m_pBitmap->GetObject(sizeof picture, &picture);

    // The frame is painted into the page's own bitmap, so later draws repaint it unchanged.
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kFrameColour);
    const RECT frame{0, 0, picture.bmWidth, picture.bmHeight};
    memory.FrameRect(&frame, &frameBrush);
    pDC->BitBlt((width - picture.bmWidth) / 2, kPictureTop, picture.bmWidth, picture.bmHeight,
                &memory, 0, 0, SRCCOPY);
    frameBrush.DeleteObject();

    const int captionTop = ptmLarge->tmHeight / 3 + picture.bmHeight + kPictureTop;
    m_caption.Draw(pDC, captionTop, width, ptmSmall, ptmLarge);

    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
}
