#pragma once
// Drawing a page: its picture, read once and framed, centred at the top, and its caption
// below; and what the drawing keeps of a page between draws, which the picture budget counts
// and lets go of.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "page/BookPage.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "platform/Gdi.h"
#include "platform/Geometry.h"

struct PictureRoom;
struct PictureRead;

// The page's picture as drawn: the bitmap once read, its scaled copy, and when it was last
// on screen.
class PageDrawing final : public PageDrawingState {
public:
    PageDrawing() = default;
    ~PageDrawing() override;

    // The bytes that the page's pictures hold: the screen bitmap and its scaled copy.
    std::size_t PictureBytes() const;
    // Lets go of the page's pictures, so that its next draw reads the file again. After a
    // failed read the page keeps what stands for no picture: the file is not tried again.
    void ReleasePicture();
    // Holds the picture read from now on, in place of any it held.
    void TakePicture(PictureRead&& read);
    // Whether m_pBitmap, which must be set, can be drawn in `room` (whole without one) without
    // reading the picture again: it is the whole picture, or no smaller than it is drawn there.
    bool HoldsEnoughFor(const std::optional<PictureRoom>& room) const;

    CBitmap* m_pBitmap = nullptr;
    // The picture scaled to the room it was last drawn fitted into; null until then.
    std::unique_ptr<CBitmap> m_pFittedBitmap;
    // The picture's own size, which m_pBitmap is smaller than when it was decoded reduced for
    // a fitted page; 0 x 0 until read.
    CSize m_sizePicture;
    // Why the page shows no picture, from its last read; empty when it has one or names none.
    CString m_strReason;
    // When the page was last on screen, in the picture budget's count; 0 for never.
    std::uint64_t m_nLastShown = 0;
    // Set when m_pBitmap is only the picture as drawn in a room of this page scale, kept in
    // place of the picture it was scaled from (see PictureRead).
    std::optional<double> m_shownOnlyAt;

private:
    void ReleaseBitmap();
};

// What the drawing keeps of `page`, an empty one made on first use.
PageDrawing& DrawingOf(CBookPage& page);
// The same without making one: a page not drawn yet gives an empty drawing.
const PageDrawing& DrawingOf(const CBookPage& page);

// The bytes that drawing `page` in `room` takes to read its picture, where the image kit knows
// them; 0 while the page holds one.
std::size_t PageReadingCost(const CBookPage& page, const std::optional<PictureRoom>& room);

// What the status bar says of a page whose picture can't be shown: "Can't show NAME: REASON";
// empty for a page with its picture, one that names none, or one not read yet.
CString PictureNote(const CBookPage& page);
// The room the page's picture is drawn into on `pDC` with `fit` (none: drawn whole), as
// DrawPage makes it: the drawing width, less the rows its caption's later lines take.
std::optional<PictureRoom> PageRoom(CDC* pDC, const CBookPage& page, const TEXTMETRIC& large,
                                    const PageFit* fit, const PageScale& scale = {});

// Draws the page's picture, framed, centred 5 pixels below the top, and its caption below it.
// The picture is read on the first draw only. ptmSmall and ptmLarge are the view's metrics of
// "Arial" at 36 and 42 points. With `fit`, a picture too big for that room is drawn as a
// scaled copy, which is kept for later draws of the same size; the room left for it is that of
// the whole caption, however many lines it wraps onto. `scale` draws the picture, its margin
// and frame and the caption bigger; ptmSmall and ptmLarge are then measured at the scaled
// point sizes. Returns the box of the caption's lines (DrawCaption's).
// With `waitingFor`, the size of a picture being read elsewhere, a page that does not hold it
// yet reads nothing: it is drawn waiting for it, its frame empty where the picture will stand
// and its caption where the picture will leave it. A size of 0 x 0 (a header that can't be
// read) draws as a page without a picture does.
CRect DrawPage(CDC* pDC, CBookPage& page, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge,
               const PageFit* fit = nullptr, const PageScale& scale = {},
               std::optional<CSize> waitingFor = std::nullopt);
