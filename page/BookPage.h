#pragma once
// One page of a book: its picture's file name, the picture once shown, and its caption.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "page/PageCaption.h"
#include "page/PageFit.h"
#include "page/PageScale.h"
#include "platform/Gdi.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/String.h"

struct PictureRoom;
struct PictureRead;

class CBookPage : public CObject {
public:
    CBookPage() = default;
    ~CBookPage() override;
    CBookPage(const CBookPage&) = delete;
    CBookPage& operator=(const CBookPage&) = delete;
    // Pages move when the book's page array is built; the bitmap moves with its page.
    CBookPage(CBookPage&& other) noexcept;
    CBookPage& operator=(CBookPage&& other) noexcept;

    // The image type code of m_strImageFile, from the text after its first ".".
    int GetImageType() const;
    // Draws the picture, framed, centred 5 pixels below the top, and the caption below it. The
    // picture is read on the first draw only. ptmSmall and ptmLarge are the view's metrics of
    // "Arial" at 36 and 42 points. With `fit`, a picture too big for that room is drawn as a
    // scaled copy, which is kept for later draws of the same size; the room left for it is
    // that of the whole caption, however many lines it wraps onto. `scale` draws the picture,
    // its margin and frame and the caption bigger; ptmSmall and ptmLarge are then measured at
    // the scaled point sizes.
    void Draw(CDC* pDC, const TEXTMETRIC* ptmSmall, const TEXTMETRIC* ptmLarge,
              const PageFit* fit = nullptr, const PageScale& scale = {});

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
    CString m_strImageFile;
    CPageCaption m_caption;
    // The picture scaled to the room it was last drawn fitted into; null until then.
    std::unique_ptr<CBitmap> m_pFittedBitmap;
    // The picture's own size, which m_pBitmap is smaller than when it was decoded reduced for
    // a fitted page; 0 x 0 until read.
    CSize m_sizePicture;
    // When the page was last on screen, in the picture budget's count; 0 for never.
    std::uint64_t m_nLastShown = 0;

private:
    // Reads the picture into m_pBitmap, decoded for `room` (whole without one).
    void ReadPicture(const std::optional<PictureRoom>& room);
    // The picture drawn on paper, fitted into `room`, from the whole picture (so at the
    // printer's resolution) and framed there; returns the height drawn.
    int DrawPrinted(CDC* pDC, const PictureRoom& room);
    // The bitmap to draw at `size`: m_pBitmap when that is its size, else the scaled copy.
    CBitmap* FittedBitmap(CDC* pDC, CSize size);
    void ReleaseBitmap();
};
