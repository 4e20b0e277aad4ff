#include "page/PageDrawing.h"

#include <algorithm>
#include <utility>

#include "imagekit/ImageKit.h"
#include "page/CaptionDrawing.h"
#include "page/PictureRead.h"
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

// The caption's top edge lies a third of the 42-point line height below the picture, which
// stands `pictureTop` below the top.
int CaptionTop(int pictureHeight, const TEXTMETRIC& large, int pictureTop = kPictureTopRow) {
    return large.tmHeight / 3 + pictureHeight + pictureTop;
}

// A page's room for a fitted picture, less what the scaled margin above the picture and the
// caption's lines after its first take.
PageFit RoomLeft(const PageFit& fit, int pictureTop, int captionLines, const TEXTMETRIC& large) {
    const int laterLines = std::max(captionLines, 1) - 1;
    return PageFit{fit.captionFloor - (pictureTop - kPictureTopRow) - laterLines * large.tmHeight};
}

CSize ScaledSize(CSize size, double scale) {
    return CSize(ScaledLength(size.cx, scale), ScaledLength(size.cy, scale));
}

// The frame covers the outermost pixels of a picture standing at `at`, `thickness` of them on
// each side.
void PaintFrame(CDC& dc, CSize picture, int thickness, CPoint at = CPoint(0, 0)) {
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kFrameColour);
    for (int inset = 0; inset < thickness; ++inset) {
        const RECT frame{at.x + inset, at.y + inset, at.x + picture.cx - inset,
                         at.y + picture.cy - inset};
        dc.FrameRect(&frame, &frameBrush);
    }
    frameBrush.DeleteObject();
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

// Reads the picture into the drawing's bitmap, decoded for `room` (whole without one).
void ReadPicture(PageDrawing& drawing, const CBookPage& page,
                 const std::optional<PictureRoom>& room) {
    const int type = page.GetImageType();
    std::optional<platform::BusyCursor> busy;
    if (type != IMAGETYPE_NONE)
        busy.emplace();
    drawing.TakePicture(ReadPictureFile(page.m_strImageFile, type, room));
}

// The bitmap to draw at `size`: m_pBitmap when that is its size, else the scaled copy.
CBitmap* FittedBitmap(PageDrawing& drawing, CDC* pDC, CSize size) {
    const CSize held = BitmapSize(*drawing.m_pBitmap);
    if (size == held) {
        drawing.m_pFittedBitmap.reset();
        return drawing.m_pBitmap;
    }
    // Scaling costs far more than a copy, so a repaint at the same size reuses the last one.
    if (!drawing.m_pFittedBitmap || BitmapSize(*drawing.m_pFittedBitmap) != size)
        drawing.m_pFittedBitmap = ScaledCopy(pDC, *drawing.m_pBitmap, size);
    return drawing.m_pFittedBitmap.get();
}

// The picture drawn on paper, fitted into `room`, from the whole picture (so at the printer's
// resolution) and framed there; returns the height drawn.
int DrawPrinted(const PageDrawing& drawing, const CBookPage& page, CDC* pDC,
                const PictureRoom& room) {
    // Paper takes the whole picture, however it was decoded for the screen; it is not kept.
    PictureRead whole;
    CBitmap* picture = drawing.m_pBitmap;
    if (!drawing.m_pBitmap || !drawing.HoldsEnoughFor(std::nullopt)) {
        platform::BusyCursor busy;
        whole = ReadPictureFile(page.m_strImageFile, page.GetImageType(), std::nullopt);
        picture = whole.bitmap.get();
    }
    const CSize full = BitmapSize(*picture);
    const CSize size = ShownSize(full, room);
    if (size.cx <= 0 || size.cy <= 0)
        return 0;
    const int x = (room.width - size.cx) / 2;
    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previousBitmap = memory.SelectObject(picture);
    // Scaled on the printer's own pixels, and framed there one view pixel wide, as on screen.
    const int previousMode = pDC->SetStretchBltMode(HALFTONE);
    const int top = ScaledLength(kPictureTopRow, room.scale);
    pDC->StretchBlt(x, top, size.cx, size.cy, &memory, 0, 0, full.cx, full.cy, SRCCOPY);
    pDC->SetStretchBltMode(previousMode);
    CBrush frameBrush;
    frameBrush.CreateSolidBrush(kFrameColour);
    const RECT frame{x, top, x + size.cx, top + size.cy};
    pDC->FrameRect(&frame, &frameBrush);
    frameBrush.DeleteObject();
    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
    return size.cy;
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

PageDrawing::~PageDrawing() {
    ReleaseBitmap();
}

std::size_t PageDrawing::PictureBytes() const {
    return BitmapBytes(m_pBitmap) + BitmapBytes(m_pFittedBitmap.get());
}

CString PictureNote(const CBookPage& page) {
    const PageDrawing& drawing = DrawingOf(page);
    if (drawing.m_strReason.IsEmpty())
        return CString();
    CString note;
    note.Format("Can't show %s: %s", page.m_strImageFile.GetString(),
                drawing.m_strReason.GetString());
    return note;
}

void PageDrawing::ReleasePicture() {
    if (m_pBitmap && m_pBitmap->HasObject())
        ReleaseBitmap();
}

void PageDrawing::TakePicture(PictureRead&& read) {
    ReleaseBitmap();
    m_pBitmap = read.bitmap.release();
    m_pFittedBitmap = std::move(read.fitted);
    m_sizePicture = read.pictureSize;
    m_strReason = std::move(read.reason);
    m_shownOnlyAt = read.shownOnlyAt;
}

void PageDrawing::ReleaseBitmap() {
    m_pFittedBitmap.reset();
    if (m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
        m_pBitmap = nullptr;
    }
    m_sizePicture = CSize(0, 0);
    m_shownOnlyAt.reset();
}

bool PageDrawing::HoldsEnoughFor(const std::optional<PictureRoom>& room) const {
    const CSize held = BitmapSize(*m_pBitmap);
    // A bitmap without pixels stands for a failed read, which is not tried again.
    if (!m_pBitmap->HasObject() || m_sizePicture == CSize(0, 0) || held == m_sizePicture)
        return true;
    if (!room)
        return false;
    const CSize shown = ShownSize(m_sizePicture, *room);
    // Scaled from a fitted copy, a page would show other pixels than from its picture.
    if (m_shownOnlyAt)
        return room->scale == *m_shownOnlyAt && shown == held;
    return shown.cx <= held.cx && shown.cy <= held.cy;
}

PageDrawing& DrawingOf(CBookPage& page) {
    if (!page.m_pDrawing)
        page.m_pDrawing = std::make_unique<PageDrawing>();
    // A page's drawing state is only ever made here.
    return static_cast<PageDrawing&>(*page.m_pDrawing);
}

const PageDrawing& DrawingOf(const CBookPage& page) {
    static const PageDrawing none;
    return page.m_pDrawing ? static_cast<const PageDrawing&>(*page.m_pDrawing) : none;
}

std::size_t PageReadingCost(const CBookPage& page, const std::optional<PictureRoom>& room) {
    if (DrawingOf(page).m_pBitmap)
        return 0;
    return PictureReadingCost(page.m_strImageFile, page.GetImageType(), room);
}

std::optional<PictureRoom> PageRoom(CDC* pDC, const CBookPage& page, const TEXTMETRIC& large,
                                    const PageFit* fit, const PageScale& scale) {
    if (!fit)
        return std::nullopt;
    const int width = DrawingWidth(pDC);
    const int pictureTop = ScaledLength(kPictureTopRow, scale.page);
    const int lines = static_cast<int>(CaptionLines(pDC, page.m_caption, width, scale.text).size());
    return PictureRoom{width, RoomLeft(*fit, pictureTop, lines, large), large, scale.page};
}

CRect DrawPage(CDC* pDC, CBookPage& page, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge,
               const PageFit* fit, const PageScale& scale, std::optional<CSize> waitingFor) {
    if (!pDC || !ptmSmall || !ptmLarge)
        return CRect();
    PageDrawing& drawing = DrawingOf(page);
    const CPageCaption& caption = page.m_caption;
    const int width = DrawingWidth(pDC);
    const int pictureTop = ScaledLength(kPictureTopRow, scale.page);
    const std::optional<PictureRoom> room = PageRoom(pDC, page, *ptmLarge, fit, scale);
    if (room && pDC->IsPrinting()) {
        const int printed = DrawPrinted(drawing, page, pDC, *room);
        return DrawCaption(pDC, caption, CaptionTop(printed, *ptmLarge, pictureTop), width,
                           ptmSmall, ptmLarge, scale.text);
    }
    const bool held = drawing.m_pBitmap && drawing.HoldsEnoughFor(room);
    if (!held && waitingFor) {
        const CSize size =
            room ? ShownSize(*waitingFor, *room) : ScaledSize(*waitingFor, scale.page);
        // The picture's place inside its frame is left as the page's background.
        if (size.cx > 0 && size.cy > 0)
            PaintFrame(*pDC, size, ScaledLength(1, scale.page),
                       CPoint((width - size.cx) / 2, pictureTop));
        return DrawCaption(pDC, caption, CaptionTop(size.cy, *ptmLarge, pictureTop), width,
                           ptmSmall, ptmLarge, scale.text);
    }
    // A picture decoded reduced is read again, larger, when it is to be drawn larger.
    if (!held)
        ReadPicture(drawing, page, room);
    const CSize own = drawing.m_sizePicture == CSize(0, 0) ? BitmapSize(*drawing.m_pBitmap)
                                                           : drawing.m_sizePicture;
    const CSize size = room ? ShownSize(own, *room) : ScaledSize(own, scale.page);
    if (scale.page != 1.0 && size != BitmapSize(*drawing.m_pBitmap)) {
        // A scaled page is scaled from the framed picture, as a draw in the window leaves it,
        // so that it shows the same pixels whatever was drawn before.
        CDC memory;
        memory.CreateCompatibleDC(pDC);
        CBitmap* previous = memory.SelectObject(drawing.m_pBitmap);
        PaintFrame(memory, BitmapSize(*drawing.m_pBitmap), 1);
        memory.SelectObject(previous);
    }
    CBitmap* shown = FittedBitmap(drawing, pDC, size);

    CDC memory;
    memory.CreateCompatibleDC(pDC);
    CBitmap* previousBitmap = memory.SelectObject(shown);
    const CSize picture = BitmapSize(*shown);

    // The frame is painted into the bitmap the page keeps, so later draws repaint it unchanged.
    PaintFrame(memory, picture, ScaledLength(1, scale.page));
    pDC->BitBlt((width - picture.cx) / 2, pictureTop, picture.cx, picture.cy, &memory, 0, 0,
                SRCCOPY);

    const CRect captionBox =
        DrawCaption(pDC, caption, CaptionTop(picture.cy, *ptmLarge, pictureTop), width, ptmSmall,
                    ptmLarge, scale.text);

    memory.SelectObject(previousBitmap);
    memory.DeleteDC();
    return captionBox;
}
