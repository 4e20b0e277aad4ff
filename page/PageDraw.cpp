// Drawing a page: its picture, read once and framed, centred at the top, and its caption below.

#include <algorithm>
#include <cstdint>

#include "page/BookPage.h"
#include "imagekit/ImageKit.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Wnd.h"

namespace {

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

// The caption's top edge lies a third of the 42-point line height below the picture.
int CaptionTop(int pictureHeight, const TEXTMETRIC& large) {
    return large.tmHeight / 3 + pictureHeight + kPictureTopRow;
}

CSize BitmapSize(const CBitmap& bitmap) {
    BITMAP record{};
    bitmap.GetObject(sizeof record, &record);
    return CSize(record.bmWidth, record.bmHeight);
}

// The bytes of the bitmap's pixels; 0 for none.
std::size_t BitmapBytes(const CBitmap* bitmap) {
    BITMAP record{};
    if (!bitmap || !bitmap->GetObject(sizeof record, &record))
        return 0;
    return static_cast<std::size_t>(record.bmWidthBytes) *
           static_cast<std::size_t>(record.bmHeight);
}

// `side` scaled by limit / full, rounded, and at least one pixel.
int ScaledSide(int side, int limit, int full) {
    const std::int64_t scaled = (2 * std::int64_t{side} * limit + full) / (2 * std::int64_t{full});
    return static_cast<int>(std::max<std::int64_t>(scaled, 1));
}

// A smooth copy of `source` at `size`; a bitmap without pixels when there is no room for one
// or no memory.
std::unique_ptr<CBitmap> ScaledCopy(CDC* pDC, CBitmap& source, CSize size) {
    auto scaled = std::make_unique<CBitmap>();
    if (size.cx <= 0 || size.cy <= 0 || !scaled->CreateCompatibleBitmap(pDC, size.cx, size.cy))
        return scaled;
    const CSize full = BitmapSize(source);
    CDC from, to;
    from.CreateCompatibleDC(pDC);
    to.CreateCompatibleDC(pDC);
    CBitmap* previousFrom = from.SelectObject(&source);
    CBitmap* previousTo = to.SelectObject(scaled.get());
    to.SetStretchBltMode(HALFTONE);
    to.StretchBlt(0, 0, size.cx, size.cy, &from, 0, 0, full.cx, full.cy, SRCCOPY);
    to.SelectObject(previousTo);
    from.SelectObject(previousFrom);
    return scaled;
}

} // namespace

CSize FitPicture(CSize picture, int width, const PageFit& fit, const TEXTMETRIC& large) {
    const int maxWidth = width - kFitMargin;
    const int maxHeight = PictureRoomHeight(fit.captionFloor, large.tmHeight);
    if (picture.cx <= maxWidth && picture.cy <= maxHeight)
        return picture;
    if (maxWidth <= 0 || maxHeight <= 0 || picture.cx <= 0 || picture.cy <= 0)
        return CSize(0, 0);
    // The tighter of the two limits decides; the other side follows the picture's shape.
    if (std::int64_t{picture.cx} * maxHeight > std::int64_t{picture.cy} * maxWidth)
        return CSize(maxWidth, ScaledSide(picture.cy, maxWidth, picture.cx));
    return CSize(ScaledSide(picture.cx, maxHeight, picture.cy), maxHeight);
}

std::size_t CBookPage::PictureBytes() const {
    return BitmapBytes(m_pBitmap) + BitmapBytes(m_pFittedBitmap.get());
}

CBitmap* CBookPage::ReadPicture() const {
    const int type = GetImageType();
    CBitmap* bitmap = nullptr;
    if (type != IMAGETYPE_NONE) {
        platform::BusyCursor busy;
        CImageDededu image;
        // CreateBitmap gives no bitmap when the read failed, so its result alone decides.
        image.LoadFile(m_strImageFile, type);
        bitmap = image.CreateBitmap();
    }
    // Without a usable picture the page keeps a bitmap without pixels: it draws as a 0 x 0
    // picture, and the file is not tried again while the page lives.
    return bitmap ? bitmap : new CBitmap;
}

CBitmap* CBookPage::FittedBitmap(CDC* pDC, int width, const PageFit& fit, const TEXTMETRIC& large) {
    const CSize full = BitmapSize(*m_pBitmap);
    const CSize size = FitPicture(full, width, fit, large);
    if (size == full) {
        m_pFittedBitmap.reset();
        return m_pBitmap;
    }
    // Scaling costs far more than a copy, so a repaint at the same size reuses the last one.
    if (!m_pFittedBitmap || BitmapSize(*m_pFittedBitmap) != size)
        m_pFittedBitmap = ScaledCopy(pDC, *m_pBitmap, size);
    return m_pFittedBitmap.get();
}

void CBookPage::Draw(CDC* pDC, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge,
                     const PageFit* fit) {
    if (!pDC || !ptmSmall || !ptmLarge)
        return;
    if (!m_pBitmap)
        m_pBitmap = ReadPicture();
    const int width = DrawingWidth(pDC);
    CBitmap* shown = fit ? FittedBitmap(pDC, width, *fit, *ptmLarge) : m_pBitmap;

    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previousBitmap = memory.SelectObject(shown);
    BITMAP picture{};
    shown->GetObject(sizeof picture, &picture);

    // The frame is painted into the bitmap the page keeps, so later draws repaint it unchanged.
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kFrameColour);
    const RECT frame{0, 0, picture.bmWidth, picture.bmHeight};
    memory.FrameRect(&frame, &frameBrush);
    pDC->BitBlt((width - picture.bmWidth) / 2, kPictureTopRow, picture.bmWidth, picture.bmHeight,
                &memory, 0, 0, SRCCOPY);
    frameBrush.DeleteObject();

    m_caption.Draw(pDC, CaptionTop(picture.bmHeight, *ptmLarge), width, ptmSmall, ptmLarge);

    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
}
