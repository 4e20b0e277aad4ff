// Drawing a page: its picture, read once and framed, centred at the top, and its caption below.

#include <algorithm>
#include <cstdint>

#include "imagekit/ImageKit.h"
#include "page/BookPage.h"
#include "page/PictureRead.h"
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

// The caption's top edge lies a third of the 42-point line height below the picture.
int CaptionTop(int pictureHeight, const TEXTMETRIC& large) {
    return large.tmHeight / 3 + pictureHeight + kPictureTop;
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
    const int maxHeight = fit.captionFloor - CaptionTop(0, large) - large.tmHeight;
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

void CBookPage::ReadPicture(const std::optional<PictureRoom>& room) {
    const int type = GetImageType();
    std::optional<platform::BusyCursor> busy;
    if (type != IMAGETYPE_NONE)
        busy.emplace();
    TakePicture(ReadPictureFile(m_strImageFile, type, room));
}

bool CBookPage::HoldsEnoughFor(const std::optional<PictureRoom>& room) const {
    const CSize held = BitmapSize(*m_pBitmap);
    // A bitmap without pixels stands for a failed read, which is not tried again.
    if (!m_pBitmap->HasObject() || m_sizePicture == CSize(0, 0) || held == m_sizePicture)
        return true;
    if (!room)
        return false;
    const CSize shown = FitPicture(m_sizePicture, room->width, room->fit, room->large);
    return shown.cx <= held.cx && shown.cy <= held.cy;
}

CBitmap* CBookPage::FittedBitmap(CDC* pDC, int width, const PageFit& fit, const TEXTMETRIC& large) {
    const CSize held = BitmapSize(*m_pBitmap);
    const CSize size =
        FitPicture(m_sizePicture == CSize(0, 0) ? held : m_sizePicture, width, fit, large);
    if (size == held) {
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
    const int width = DrawingWidth(pDC);
    std::optional<PictureRoom> room;
    if (fit)
        room = PictureRoom{width, *fit, *ptmLarge};
    if (room && pDC->IsPrinting()) {
        m_caption.Draw(pDC, CaptionTop(DrawPrinted(pDC, *room), *ptmLarge), width, ptmSmall,
                       ptmLarge);
        return;
    }
    // A picture decoded reduced is read again, larger, when it is to be drawn larger.
    if (!m_pBitmap || !HoldsEnoughFor(room))
        ReadPicture(room);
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
    pDC->BitBlt((width - picture.bmWidth) / 2, kPictureTop, picture.bmWidth, picture.bmHeight,
                &memory, 0, 0, SRCCOPY);
    frameBrush.DeleteObject();

    m_caption.Draw(pDC, CaptionTop(picture.bmHeight, *ptmLarge), width, ptmSmall, ptmLarge);

    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
}

int CBookPage::DrawPrinted(CDC* pDC, const PictureRoom& room) {
    // Paper takes the whole picture, however it was decoded for the screen; it is not kept.
    PictureRead whole;
    CBitmap* picture = m_pBitmap;
    if (!m_pBitmap || !HoldsEnoughFor(std::nullopt)) {
        platform::BusyCursor busy;
        whole = ReadPictureFile(m_strImageFile, GetImageType(), std::nullopt);
        picture = whole.bitmap.get();
    }
    const CSize full = BitmapSize(*picture);
    const CSize size = FitPicture(full, room.width, room.fit, room.large);
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    const int x = (room.width - size.cx) / 2;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previousBitmap = memory.SelectObject(picture);
    // Scaled on the printer's own pixels, and framed there one view pixel wide, as on screen.
    const int previousMode = pDC->SetStretchBltMode(HALFTONE);
    pDC->StretchBlt(x, kPictureTop, size.cx, size.cy, &memory, 0, 0, full.cx, full.cy, SRCCOPY);
    pDC->SetStretchBltMode(previousMode);
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kFrameColour);
    const RECT frame{x, kPictureTop, x + size.cx, kPictureTop + size.cy};
    pDC->FrameRect(&frame, &frameBrush);
    frameBrush.DeleteObject();
    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
    return size.cy;
}
